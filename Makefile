# Convenience targets over CMake. `make demo` and `make test` are the README's quick start.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
# For `make cores`: --before DIR times another build alongside (bench/cores.py).
CORES_FLAGS ?=
WINDOWS_CMAKE_FLAGS ?=
WINDOWS_BUILD ?= build-windows
WINDOWS_CMAKE = cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_BUILD_TYPE=Release \
	-DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64-x86_64.cmake $(WINDOWS_CMAKE_FLAGS)

VERSION := $(shell sed -n '/^project/s/.*VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# Files in the archives carry the date of the last commit, so that the same sources make the
# same archives.
SOURCE_DATE_EPOCH ?= $(shell git log -1 --format=%ct 2>/dev/null)

.PHONY: all demo test bench benchmarks cores view-bench screenshot clean windows windows-test \
	windows-tools windows-compare dist reference

all:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel $(JOBS)

# Summarises the example log; the stand-in post-analysis in examples/ is found on PATH, and
# statsstats-view, which it runs, in the build.
demo: all
	cd examples && PATH="$(CURDIR)/examples:$(CURDIR)/$(BUILD):$$PATH" ../$(BUILD)/statsstats \
		statslog.csv

test:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSTATSSTATS_TESTS=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel $(JOBS)
	ctest --test-dir $(BUILD) --output-on-failure --parallel $(JOBS)

# The summary table's fixture made again from its log by tools/reference_stats.py, which
# computes it outside the tool; the statistics tests' reference rows are printed by
# `python3 tools/reference_stats.py`. `make test` checks that both reproduce what is committed.
reference:
	python3 tools/reference_stats.py --table tests/fixtures/summary_log.csv \
		"logs/site 1,run.csv" > tests/fixtures/summary_table.csv

bench:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSTATSSTATS_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel $(JOBS)
	$(BUILD)/bench/statsstats_bench

# The whole run against the baseline reader, pandas and Miller, on 100,000 and 400,000 lines.
benchmarks:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSTATSSTATS_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel $(JOBS)
	python3 bench/compare.py --build $(BUILD)

# A whole run on 1, 2 and all cores against the floor of reading the log (bench/cores.py).
cores:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DSTATSSTATS_BENCH=ON $(CMAKE_FLAGS)
	cmake --build $(BUILD) --parallel $(JOBS) --target statsstats gen_statslog floor
	for n in 1 2; do \
		cmake -S . -B $(BUILD)-$${n}core$$([ $$n = 1 ] || echo s) -DCMAKE_BUILD_TYPE=Release \
			-DSTATSSTATS_MAX_THREADS=$$n $(CMAKE_FLAGS) && \
		cmake --build $(BUILD)-$${n}core$$([ $$n = 1 ] || echo s) --parallel $(JOBS) \
			--target statsstats || exit 1; \
	done
	python3 bench/cores.py --build $(BUILD) $(CORES_FLAGS)

# The page against the tool on the benchmark log and a table of 2,000 rows: its size, its time,
# and the time Chromium takes to show it (bench/view.py).
view-bench: all
	python3 bench/view.py --build $(BUILD)

# docs/view.png: the example log's page as headless Chromium shows it.
screenshot: all
	set -e; work=$$(mktemp -d); trap 'rm -rf "$$work"' EXIT; \
	cp examples/statslog.csv "$$work/"; \
	(cd "$$work" && PATH=/nonexistent "$(CURDIR)/$(BUILD)/statsstats" statslog.csv >/dev/null \
		2>&1 || true; "$(CURDIR)/$(BUILD)/statsstats-view" statslog.csv >/dev/null); \
	chromium --headless --no-sandbox --disable-gpu --no-first-run --hide-scrollbars \
		--disable-background-networking --disable-component-update --disable-sync \
		--user-data-dir="$$work/profile" --window-size=1400,1200 \
		--screenshot="$(CURDIR)/docs/view.png" "file://$$work/statsstatslog.html" 2>/dev/null

# statsstats.exe, statsstats-view.exe and gen_statslog.exe for 64-bit Windows, cross-compiled
# with MinGW-w64.
windows: windows-tools
	$(WINDOWS_CMAKE)
	cmake --build $(WINDOWS_BUILD) --parallel $(JOBS) --target statsstats statsstats-view \
		gen_statslog

# The tests built for Windows and run under Wine.
windows-test: windows-tools
	$(WINDOWS_CMAKE) -DSTATSSTATS_TESTS=ON
	cmake --build $(WINDOWS_BUILD) --parallel $(JOBS)
	WINEDEBUG=-all ctest --test-dir $(WINDOWS_BUILD) --output-on-failure --parallel $(JOBS)

# The Linux and the Windows builds on the same logs must give the same report, table and page.
windows-compare: all windows
	tools/compare_platforms.sh $(BUILD)/statsstats $(WINDOWS_BUILD)/statsstats.exe \
		$(BUILD)/gen_statslog

# What a site downloads, made by CPack from the builds' release component: the program, the
# licence, a readme for the platform's users and the example log with a stand-in post-analysis
# fit for the platform, as dist/statsstats-VERSION-linux-x86_64.tar.gz and
# dist/statsstats-VERSION-windows-x86_64.zip.
dist: all windows
	mkdir -p dist
	set -e; for build in $(BUILD) $(WINDOWS_BUILD); do \
		rm -rf $$build/package; \
		(cd $$build && SOURCE_DATE_EPOCH=$(SOURCE_DATE_EPOCH) cpack -B package >/dev/null); \
	done
	cp $(BUILD)/package/statsstats-$(VERSION)-linux-x86_64.tar.gz \
		$(WINDOWS_BUILD)/package/statsstats-$(VERSION)-windows-x86_64.zip dist/
	@ls -l dist

# The cross compiler, Wine (whose `wine` command the wine64 package only recommends) and the
# GoogleTest sources, from Debian's packages, each only when missing.
windows-tools:
	@missing=""; \
	command -v x86_64-w64-mingw32-g++-posix >/dev/null 2>&1 || \
		missing="$$missing g++-mingw-w64-x86-64-posix"; \
	command -v wine >/dev/null 2>&1 || missing="$$missing wine64 wine"; \
	[ -f /usr/src/googletest/CMakeLists.txt ] || missing="$$missing googletest"; \
	if [ -n "$$missing" ]; then \
		echo "installing:$$missing"; \
		export DEBIAN_FRONTEND=noninteractive; \
		apt-get update -qq && apt-get install -y -qq $$missing >/dev/null; \
	fi

clean:
	rm -rf $(BUILD) $(BUILD)-1core $(BUILD)-2cores $(WINDOWS_BUILD) dist
