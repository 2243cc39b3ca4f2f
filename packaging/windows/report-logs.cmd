@echo off
rem report-logs.cmd: the report of every *.log file in the current folder,
rem each written beside its log as NAME.log.report. A run that fails (a log
rem that cannot be read, or one larger than the memory left) leaves no
rem report, so that no empty file stands for a failed run; the empty report
rem of a log with no request line stays. It ends with status 1 when any run
rem failed. The logreport.exe beside this file does the work.
setlocal
set "tool=%~dp0logreport.exe"
set status=0
for %%f in (*.log) do call :report "%%f"
exit /b %status%
:report
"%tool%" %1 > "%~1.report"
if errorlevel 1 (
  del "%~1.report"
  set status=1
)
exit /b 0
