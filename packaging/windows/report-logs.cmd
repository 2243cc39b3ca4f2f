@echo off
rem report-logs.cmd: the report of every *.log file in the current folder,
rem each written beside its log as NAME.log.report. A run that fails (a log
rem that cannot be read, or one larger than the memory left) leaves no
rem report, so that no empty or partial file stands for a failed run; the
rem empty report of a log with no request line stays. It ends with status 1
rem when any run failed. The logreport.exe beside this file does the work.
rem
rem A log's name reaches the commands only through the loop's variable, in
rem quotes: cmd expands percent signs and carets again in the arguments of a
rem call, and exclamation marks where delayed expansion is on, so there is
rem no call and no delayed expansion, and any name a file can have goes
rem through.
setlocal DisableDelayedExpansion
set "tool=%~dp0logreport.exe"
set status=0
for %%f in (*.log) do (
  "%tool%" "%%~f" > "%%~f.report"
  if errorlevel 1 (
    del "%%~f.report"
    set status=1
  )
)
exit /b %status%
