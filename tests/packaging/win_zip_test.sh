#!/bin/bash
# The Windows SDK zip as a developer gets it:
#   win_zip_test.sh BUILD DFSIM SOURCE VERSION TRIPLET ZIP-SUFFIX
# makes the zip with cpack from the Windows build, unpacks it, checks its
# contents, compiles examples/receipt_demo.c against its headers and links it
# with mingw once against each import library (libZORBIKDF.dll.a and the
# MSVC-named ZORBIKDF.lib), and runs both under wine, with the DLL from the
# zip, against a native dfsim over TCP.
build=$1 dfsim=$2 source=$3 version=$4 triplet=$5 suffix=$6
. "$(dirname "$0")/printer_session.sh"
ini=""
: "${WINEPREFIX:?the wine prefix of the Windows tests}"
pk_cleanup_extra() { [ -n "$ini" ] && rm -f "$ini"; }
[ -x "$dfsim" ] || { echo "no dfsim at $dfsim: build the POSIX form first"; exit 1; }

(cd "$build" && cpack -G ZIP -B "$pk_work/cpack") >"$pk_work/cpack.log" 2>&1 || { cat "$pk_work/cpack.log"; exit 1; }
zip=$pk_work/cpack/zorbikdf-$version-$suffix.zip
[ -f "$zip" ] || { ls "$pk_work/cpack"; echo "FAILED: no ${zip##*/}"; exit 1; }
mkdir "$pk_work/unpacked"
(cd "$pk_work/unpacked" && cmake -E tar xf "$zip") || exit 1
sdk=$pk_work/unpacked/zorbikdf-$version-$suffix

expected=(bin/ZORBIKDF.dll lib/libZORBIKDF.dll.a lib/ZORBIKDF.lib include/zdf_version.h README.txt LICENSE.txt
  bin/zdf.dll lib/libzdf.dll.a lib/zdf.lib bin/zdf_journal.dll lib/libzdf_journal.dll.a lib/zdf_journal.lib)
for file in "$source"/include/*.h "$source"/include/*.hpp; do expected+=("include/${file##*/}"); done
for file in "$source"/include/*.def; do expected+=("lib/${file##*/}"); done
for file in "${expected[@]}"; do
  [ -f "$sdk/$file" ] || pk_fail "the zip lacks $file"
done
grep -q "ZORBIKDF $version" "$sdk/README.txt" || pk_fail "README.txt does not name version $version"
# The MSVC import library binds the names a program compiled against the
# header refers to, as the DLL's import library for mingw does: the
# decorated __stdcall names on i686, the plain ones on x86_64.
if [ "$triplet" = i686-w64-mingw32 ]; then referred=_DfConnect@4; else referred=DfConnect; fi
$triplet-nm "$sdk/lib/ZORBIKDF.lib" | grep -q " T $referred\$" || pk_fail "ZORBIKDF.lib has no $referred"

mkdir "$pk_work/app"
cp "$sdk/bin/"*.dll "$pk_work/app/"
cc="$triplet-gcc -Wall -Wextra -static-libgcc -I$sdk/include $source/examples/receipt_demo.c"
$cc -L"$sdk/lib" -lZORBIKDF -o "$pk_work/app/demo_dll_a.exe" || pk_fail "does not link against libZORBIKDF.dll.a"
$cc "$sdk/lib/ZORBIKDF.lib" -o "$pk_work/app/demo_lib.exe" || pk_fail "does not link against ZORBIKDF.lib"
$triplet-objdump -p "$pk_work/app/demo_lib.exe" | grep -q 'DLL Name: ZORBIKDF.dll' ||
  pk_fail "demo_lib.exe does not import from ZORBIKDF.dll"

ini="$WINEPREFIX/drive_c/windows/ZORBIKDF.INI"
for exe in demo_dll_a demo_lib; do
  [ -f "$pk_work/app/$exe.exe" ] || continue
  echo "== $exe.exe under wine"
  pk_start_dfsim "$dfsim" --tcp 0 --ini 7
  sed -n '/^\[COM7\]/,$p' "$pk_work/dfsim.out" | grep -v '^ready$' | sed 's/$/\r/' >"$ini"
  (cd "$pk_work/app" && wine "./$exe.exe" 7) || pk_fail "$exe.exe ended with status $?"
  pk_sold "20,86"
done
exit $pk_status
