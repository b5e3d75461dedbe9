@echo off
rem Makes model.xyz, a standard XYZ file (the atom count, a title line, then the atoms), from
rem the 001.xyz that qbv wrote in the current folder, for viewers that want that header.
setlocal EnableExtensions DisableDelayedExpansion
if not exist 001.xyz goto no_model
if exist 001.xyz\* goto no_model
rem A folder of that name would take the file in instead of being replaced by it.
if exist model.xyz\* (
    >&2 echo standard-xyz: model.xyz is a folder; move it away first
    exit /b 1
)
call :size 001.xyz model
if %model% equ 0 goto no_atoms
rem The script's own folder beside model.xyz, made by mkdir, which fails where anything of that
rem name is there already: what is written in it is the script's alone, never a user's file.
set /a tries=0
:own_folder
set /a tries+=1
if %tries% gtr 20 goto cannot_write
set "own=standard-xyz-%RANDOM%%RANDOM%.tmp"
mkdir "%own%" >nul 2>&1
if errorlevel 1 goto own_folder
if not exist "%own%\*" goto own_folder
rem Each line of 001.xyz is one atom as qbv writes it: the symbol, then three numbers each after
rem a space and a tab, then a space. Each line is written again from its fields (after an x, so
rem that echo never takes a symbol for an option), and the copy must have the size of 001.xyz
rem and one byte a line more: a line that for /f passed over (an empty one) or one with other
rem spaces between its fields shows as a difference. The tab is a delimiter and the end-of-line
rem mark too, so that no line is taken for a comment (by default one that starts with ";") and
rem every atom is counted. The fields after the symbol go to a file of their own, each line
rem after a "-" so that none starts with ";", and are read again: only the characters of numbers
rem (";", the end-of-line mark there, looked for by itself), and three fields on every line.
set /a atoms=0
for /f "usebackq tokens=1-5 eol=	 delims=	 " %%a in ("001.xyz") do (
    >> "%own%\records" echo x%%a 	%%b 	%%c 	%%d 
    >> "%own%\numbers" echo -	%%b	%%c	%%d	%%e
    set /a atoms+=1
)
call :size "%own%\records" records
set /a records-=atoms
if %records% neq %model% goto not_records
for /f "usebackq delims=;	-.0123456789" %%x in ("%own%\numbers") do goto not_records
for /f "usebackq tokens=2 delims=;" %%x in ("%own%\numbers") do goto not_records
for /f "usebackq tokens=1-5 delims=	" %%a in ("%own%\numbers") do (
    if "%%d"=="" goto not_records
    if not "%%e"=="" goto not_records
)
del /f /q "%own%\numbers" >nul 2>&1
del /f /q "%own%\records" >nul 2>&1
rem Written in the script's folder and moved over model.xyz when whole, so that a failed run
rem leaves no half file and the earlier model.xyz as it was. Each step is checked by the size of
rem what it left, which every version of cmd reports alike (a failed redirection sets no error
rem level in some).
set "partial=%own%\model.xyz"
> "%partial%" echo %atoms%
>> "%partial%" echo crown ether from qbv
call :size "%partial%" header
if %header% equ 0 goto failed
type 001.xyz >> "%partial%"
call :size "%partial%" whole
set /a expected=header+model
if %whole% neq %expected% goto failed
move /y "%partial%" model.xyz >nul 2>&1
if exist "%partial%" goto failed
call :size model.xyz written
if %written% neq %expected% goto failed
rmdir "%own%" >nul 2>&1
echo standard-xyz: wrote model.xyz, %atoms% atoms
exit /b 0

:no_model
>&2 echo standard-xyz: there is no 001.xyz in this folder; run qbv here first
exit /b 1

:no_atoms
>&2 echo standard-xyz: 001.xyz holds no atoms; run qbv here again
exit /b 1

:not_records
call :remove_own
>&2 echo standard-xyz: 001.xyz is not a model as qbv writes it; run qbv here again
exit /b 1

:failed
call :remove_own
:cannot_write
>&2 echo standard-xyz: cannot write model.xyz; the earlier one, if any, is as it was
exit /b 1

rem Removes what the script wrote in its own folder, then the folder.
:remove_own
for %%f in (records numbers model.xyz) do (
    if exist "%own%\%%f" if not exist "%own%\%%f\*" del /f /q "%own%\%%f" >nul 2>&1
)
rmdir "%own%" >nul 2>&1
exit /b 0

rem Sets the variable named by the second argument to the size in bytes of the file named by the
rem first: 0 for a folder or no file at all.
:size
set /a %2=0
if exist "%~1" if not exist "%~1\*" set /a %2=%~z1
exit /b 0
