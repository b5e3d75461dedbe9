@echo off
rem Makes model.xyz, a standard XYZ file (the atom count, a title line, then the atoms), from
rem the 001.xyz that qbv wrote in the current folder, for viewers that want that header.
setlocal EnableExtensions
if not exist 001.xyz (
    echo standard-xyz: there is no 001.xyz in this folder; run qbv here first 1>&2
    exit /b 1
)
set /a atoms=0
for /f "usebackq delims=" %%l in ("001.xyz") do set /a atoms+=1
> model.xyz echo %atoms%
>> model.xyz echo crown ether from qbv
type 001.xyz >> model.xyz
echo standard-xyz: wrote model.xyz, %atoms% atoms
