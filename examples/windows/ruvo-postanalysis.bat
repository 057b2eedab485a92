@echo off
rem Stand-in for a site's post-analysis. statsstats runs it through cmd.exe after each run,
rem from the folder it was run in; a real site puts its own batch file of this name there or
rem on PATH.
setlocal
if not exist statsstatslog.csv (
    echo ruvo-postanalysis: no statsstatslog.csv here
    exit /b 0
)
set rows=-1
for /f "usebackq delims=" %%l in ("statsstatslog.csv") do set /a rows+=1
echo ruvo-postanalysis: found statsstatslog.csv with %rows% rows
rem The page of the log the table names, statsstatslog.html: the one line a site adds to its
rem own post-analysis is "statsstats-view". Here it is the one beside the examples folder, as the
rem zip unpacks, or else one found on PATH.
set view=
if exist "%~dp0..\statsstats-view.exe" set "view=%~dp0..\statsstats-view.exe"
if not defined view for %%p in (statsstats-view.exe) do set "view=%%~$PATH:p"
if defined view "%view%"
