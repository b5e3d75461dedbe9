@echo off
rem Makes model.xyz, a standard XYZ file (the atom count, a title line, then the atoms), from
rem the 001.xyz that qbv wrote in the current folder, for viewers that want that header.
setlocal EnableExtensions
if not exist 001.xyz (
    >&2 echo standard-xyz: there is no 001.xyz in this folder; run qbv here first
    exit /b 1
)
rem A folder of that name would take the file in instead of being replaced by it.
if exist model.xyz\* (
    >&2 echo standard-xyz: model.xyz is a folder; move it away first
    exit /b 1
)
set /a atoms=0
for /f "usebackq delims=" %%l in ("001.xyz") do set /a atoms+=1
if %atoms% equ 0 (
    >&2 echo standard-xyz: 001.xyz holds no atoms
    exit /b 1
)
rem Written beside model.xyz and moved over it when whole, so that a failed run leaves no half
rem file and the earlier model.xyz as it was. Each step is checked by the size of what it left,
rem which every version of cmd reports alike (a failed redirection sets no error level in some).
set "partial=model.xyz.partial"
> "%partial%" echo %atoms%
>> "%partial%" echo crown ether from qbv
call :size "%partial%" header
if %header% equ 0 goto failed
type 001.xyz >> "%partial%"
call :size "%partial%" whole
call :size 001.xyz model
set /a expected=header+model
if %whole% neq %expected% goto failed
move /y "%partial%" model.xyz >nul 2>&1
if exist "%partial%" goto failed
call :size model.xyz written
if %written% neq %expected% goto failed
echo standard-xyz: wrote model.xyz, %atoms% atoms
exit /b 0

:failed
if exist "%partial%" if not exist "%partial%\*" del /f /q "%partial%" >nul 2>&1
>&2 echo standard-xyz: cannot write model.xyz; the earlier one, if any, is as it was
exit /b 1

rem Sets the variable named by the second argument to the size in bytes of the file named by the
rem first: 0 for a folder or no file at all.
:size
set /a %2=0
if exist "%~1" if not exist "%~1\*" set /a %2=%~z1
exit /b 0
