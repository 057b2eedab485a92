statsstats: cannot open stats log 'g.csv': No such file or directory
