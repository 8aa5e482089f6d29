#!/bin/bash
# The Windows SDK zip as a developer gets it:
#   win_zip_test.sh BUILD DFSIM SOURCE VERSION TRIPLET ZIP-SUFFIX TOOLCHAIN
# makes the zip with cpack from the Windows build, unpacks it, checks its
# contents, compiles examples/receipt_demo.c against its headers and links it
# with mingw once against each import library (libZORBIKDF.dll.a and the
# MSVC-named ZORBIKDF.lib), and runs both under wine, with the DLL from the
# zip, against a native dfsim over TCP; builds a consumer project with the
# zip's CMake package and runs it the same way; checks the P/Invoke file
# against zdf.dll and zdf.h.
build=$1 dfsim=$2 source=$3 version=$4 triplet=$5 suffix=$6 toolchain=$7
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
  bin/zdf.dll lib/libzdf.dll.a lib/zdf.lib bin/zdf_journal.dll lib/libzdf_journal.dll.a lib/zdf_journal.lib
  bin/dfcli.exe bin/dfsim.exe bin/zdfd.exe bindings/ZdfNative.cs lib/cmake/zorbikdf/zorbikdfConfig.cmake
  debug/ZORBIKDF.dll.debug debug/zdf.dll.debug debug/zdf_journal.dll.debug debug/dfcli.exe.debug
  debug/dfsim.exe.debug debug/zdfd.exe.debug)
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
# The CMake package, as a MinGW consumer project takes it: the consumer of
# tests/packaging/consumer configured with this toolchain and the unpacked
# zip on CMAKE_PREFIX_PATH; its till (the Df functions) and till_once (the
# journal, twice under one key) run under wine with the zip's DLLs.
echo "== the zip's CMake package"
cmake -S "$(dirname "$0")/consumer" -B "$pk_work/consumer" -DZDF_CONSUME=find_package \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_PREFIX_PATH="$sdk" >"$pk_work/consumer.log" 2>&1 &&
  cmake --build "$pk_work/consumer" >>"$pk_work/consumer.log" 2>&1 || { cat "$pk_work/consumer.log"; pk_fail "the consumer does not build"; }
for exe in till till_once; do
  [ -f "$pk_work/consumer/$exe.exe" ] || pk_fail "find_package gave no target for $exe"
done
cp "$sdk/bin/"*.dll "$pk_work/consumer/"
pk_start_dfsim "$dfsim" --tcp 0 --ini 7
sed -n '/^\[COM7\]/,$p' "$pk_work/dfsim.out" | grep -v '^ready$' | sed 's/$/\r/' >"$ini"
(cd "$pk_work/consumer" && wine ./till.exe 7) | tr -d '\r' >"$pk_work/till.out" || pk_fail "till.exe ended with status $?"
grep -qx "compiled against zorbikdf $version" "$pk_work/till.out" || pk_fail "till.exe not compiled against $version"
journal=$(printf 'Z:%s' "$pk_work/receipts.db" | tr / '\\')
for expected in printed "already printed"; do
  said=$(cd "$pk_work/consumer" && wine ./till_once.exe 7 "$journal" order-17 | tr -d '\r')
  [ "$said" = "$expected" ] || pk_fail "till_once.exe said '$said', not '$expected'"
done
pk_sold "9,90"
grep -c 'SUMA PLN' "$pk_work/paper.txt" | grep -qx 2 || pk_fail "not exactly the two receipts of till and till_once"

# The P/Invoke file declares functions zdf.dll exports, each with as many
# parameters as zdf.h gives it.
declared=$(grep -oE 'static extern [^(]+ zdf_[a-z0-9_]+\(' "$sdk/bindings/ZdfNative.cs" | grep -oE 'zdf_[a-z0-9_]+' | sort -u)
[ -n "$declared" ] || pk_fail "ZdfNative.cs declares no function"
exported=$($triplet-objdump -p "$sdk/bin/zdf.dll" | awk '/^\[Ordinal\/Name Pointer\] Table/ { t = 1; next } t && /^\t\[/ { print $NF }')
for function in $declared; do
  printf '%s\n' "$exported" | grep -qx "$function" || pk_fail "ZdfNative.cs declares $function, which zdf.dll does not export"
  # Attributes ([MarshalAs(...)]) hold parentheses of their own.
  in_cs=$(tr -d '\n' <"$sdk/bindings/ZdfNative.cs" | sed -E 's/\[[^]]*\]//g' | grep -oE " $function\([^)]*\)" | head -1 |
    tr -cd ',' | wc -c)
  in_h=$(tr -d '\n' <"$sdk/include/zdf.h" | grep -oE "ZDF_API [^;]*\b$function\([^)]*\)" | head -1 | tr -cd ',' | wc -c)
  [ "$in_cs" = "$in_h" ] || pk_fail "$function: $((in_cs + 1)) parameters in ZdfNative.cs, $((in_h + 1)) in zdf.h"
done
exit $pk_status
