#!/usr/bin/env bash
# Cross-builds Tessaly's Windows dependencies (Tcl/Tk 8.6, ICU, libxml2,
# libzip, and GoogleTest for the tests) for x86_64-w64-mingw32 from Debian's source packages into a prefix
# cached outside the clone:
#
#   ${TESSALY_WINDOWS_CACHE:-/var/tmp/tessaly-windows}/<key>/prefix
#
# <key> hashes the source package versions, the mingw toolchain's versions
# and this folder's build files, so a second run on the same machine finds
# the prefix and does nothing. The prefix's path is the last line printed;
# `build_deps.sh --print-prefix` prints only that (after fetching the source
# indexes when they are missing) and builds nothing.
#
# The source packages come through apt with a private configuration in the
# cache: its deb-src entries are the machine's own apt sources with their
# type changed, so the system's apt configuration is read, never changed.
#
# Needs the packages of setup_cross.sh. Environment:
#   TESSALY_WINDOWS_CACHE       cache folder (default /var/tmp/tessaly-windows)
#   TESSALY_WINDOWS_JOBS        parallel make jobs (default 2)
#   TESSALY_WINDOWS_APT_UPDATE  1: refresh the private source indexes first
set -euo pipefail

# Everything here is heavy and must not starve other work on the machine.
if (($(nice) < 19)); then
  exec nice -n 19 bash "$0" "$@"
fi

here=$(cd "$(dirname "$0")" && pwd)
cache=${TESSALY_WINDOWS_CACHE:-/var/tmp/tessaly-windows}
jobs=${TESSALY_WINDOWS_JOBS:-2}
host=x86_64-w64-mingw32
sysroot=/usr/$host
packages=(tcl8.6 tk8.6 icu libxml2 libzip googletest)

print_prefix_only=0
case "${1:-}" in
  --print-prefix) print_prefix_only=1 ;;
  "") ;;
  *) echo "usage: $0 [--print-prefix]" >&2; exit 2 ;;
esac

mkdir -p "$cache"
# One run at a time per cache: a second one waits, then finds the prefix.
exec 9>"$cache/.lock"
flock 9

say() { [[ $print_prefix_only == 1 ]] || echo "build_deps: $*"; }

# --- private apt configuration --------------------------------------------

apt_dir=$cache/apt
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
  -q
)
# As root apt would hand downloads to the _apt user, who cannot write here.
[[ $(id -u) -ne 0 ]] || apt_opts+=(-o APT::Sandbox::User=root)

write_apt_sources() {
  rm -rf "$apt_dir/sources.list.d"
  mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" \
    "$apt_dir/cache/archives/partial"
  # One-line format: each binary entry becomes a source entry.
  if [[ -f /etc/apt/sources.list ]]; then
    sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' /etc/apt/sources.list
  fi >"$apt_dir/sources.list"
  # deb822 format: every stanza keeps its URIs, suites and keyring.
  local f
  for f in /etc/apt/sources.list.d/*.sources /etc/apt/sources.list.d/*.list; do
    [[ -f $f ]] || continue
    case "$f" in
      *.sources) sed -E 's/^Types:.*/Types: deb-src/' "$f" ;;
      *.list) sed -nE 's/^[[:space:]]*deb([[:space:]])/deb-src\1/p' "$f" ;;
    esac >"$apt_dir/sources.list.d/$(basename "$f")"
  done
}

# An entry without source packages (a third-party archive) makes the update
# fail; that matters only if a package below is then missing.
if [[ ${TESSALY_WINDOWS_APT_UPDATE:-0} == 1 ]] ||
  ! compgen -G "$apt_dir/lists/*_Sources*" >/dev/null; then
  say "fetching the source package indexes"
  write_apt_sources
  apt-get "${apt_opts[@]}" update >"$cache/apt-update.log" 2>&1 ||
    say "apt-get update reported errors (see $cache/apt-update.log)"
fi

# "<package> <version> <dsc file> <dsc sha256>" of the source apt would fetch.
source_line() {
  apt-get "${apt_opts[@]}" -qq source --print-uris "$1" |
    awk -v p="$1" '$2 ~ /\.dsc$/ {
      v = $2; sub("^" p "_", "", v); sub(/\.dsc$/, "", v)
      print p, v, $2, $4 }'
}

declare -A version
source_lines=""
for p in "${packages[@]}"; do
  line=$(source_line "$p")
  if [[ -z $line ]]; then
    echo "build_deps: no source package $p; apt's update said:" >&2
    cat "$cache/apt-update.log" >&2 2>/dev/null || true
    exit 1
  fi
  read -r _ v _ _ <<<"$line"
  version[$p]=$v
  source_lines+="$line"$'\n'
done

# --- the cache key ---------------------------------------------------------

toolchain_lines() {
  dpkg-query -W -f='${Package} ${Version}\n' \
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix \
    binutils-mingw-w64-x86-64 mingw-w64-x86-64-dev libz-mingw-w64-dev
  "$host-g++-posix" -dumpfullversion
  # ICU's data is packaged by the machine's own ICU tools.
  dpkg-query -W -f='${Package} ${Version}\n' icu-devtools
}

key=$({
  printf '%s' "$source_lines"
  toolchain_lines
  sha256sum "$here/build_deps.sh" "$here/mingw-toolchain.cmake" | cut -d' ' -f1
} | sha256sum | cut -c1-16)

root=$cache/$key
prefix=$root/prefix
if [[ $print_prefix_only == 1 ]]; then
  echo "$prefix"
  exit 0
fi
if [[ -f $root/complete ]]; then
  say "up to date ($key)"
  echo "$prefix"
  exit 0
fi

# --- sources ---------------------------------------------------------------

# Unpacks (with Debian's patches applied) into $cache/src/<package>_<version>
# and prints that folder's single source tree.
fetch_source() {
  local p=$1 dir=$cache/src/${1}_${version[$1]}
  if [[ ! -d $dir ]]; then
    local tmp=$cache/src/.tmp-$p
    rm -rf "$tmp"
    mkdir -p "$tmp"
    (cd "$tmp" && apt-get "${apt_opts[@]}" source "$p=${version[$p]}") \
      >"$cache/src/$p.fetch.log" 2>&1 ||
      { cat "$cache/src/$p.fetch.log" >&2; exit 1; }
    mv "$tmp" "$dir"
  fi
  find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1
}

# --- builds ----------------------------------------------------------------

mkdir -p "$root/logs" "$root/stamps" "$root/build" "$prefix/lib/pkgconfig"

cc_launcher=()
if command -v ccache >/dev/null; then
  cc_launcher=(ccache)
fi
cross_cc="${cc_launcher[*]} $host-gcc-posix"
cross_cxx="${cc_launcher[*]} $host-g++-posix"

cmake_cross() {
  local src=$1 build=$2
  shift 2
  rm -rf "$build"
  cmake -S "$src" -B "$build" \
    -DCMAKE_TOOLCHAIN_FILE="$here/mingw-toolchain.cmake" \
    -DTESSALY_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_C_COMPILER_LAUNCHER="${cc_launcher[*]}" \
    -DCMAKE_CXX_COMPILER_LAUNCHER="${cc_launcher[*]}" \
    -DBUILD_SHARED_LIBS=ON "$@"
  cmake --build "$build" -j "$jobs"
  cmake --install "$build"
}

# Tcl's win/ build links and installs the zlib1.dll it carries prebuilt in
# compat/zlib. It finds zlib through ZLIB_DIR, so this folder stands in for
# compat/zlib with Debian's mingw zlib: its headers, import library and DLL.
debian_zlib_dir() {
  local z=$root/build/debian-zlib
  rm -rf "$z"
  mkdir -p "$z/win64"
  ln -s "$sysroot/include/zlib.h" "$sysroot/include/zconf.h" "$z/"
  ln -s "$sysroot/lib/libz.dll.a" "$z/win64/libz.dll.a"
  ln -s "$sysroot/lib/zlib1.dll" "$z/win64/zlib1.dll"
  echo "$z"
}

build_tcl() {
  local src=$1 build=$root/build/tcl zdir
  zdir=$(debian_zlib_dir)
  rm -rf "$build"
  mkdir -p "$build"
  cd "$build"
  "$src/win/configure" --host=$host --prefix="$prefix" \
    --enable-shared --enable-threads --enable-64bit CC="$cross_cc"
  make -j "$jobs" ZLIB_DIR="$zdir"
  make install ZLIB_DIR="$zdir"
  # Nothing prebuilt ships: the installed zlib1.dll must be Debian's.
  cmp "$prefix/bin/zlib1.dll" "$sysroot/lib/zlib1.dll"
}

build_tk() {
  local src=$1 build=$root/build/tk
  rm -rf "$build"
  mkdir -p "$build"
  cd "$build"
  "$src/win/configure" --host=$host --prefix="$prefix" \
    --enable-shared --enable-threads --enable-64bit \
    --with-tcl="$prefix/lib" CC="$cross_cc"
  make -j "$jobs"
  make install
}

# ICU's cross build runs ICU tools of the same version on this machine to
# package its data (the source's prebuilt icudt72l.dat). Debian's
# icu-devtools are those tools, so the usual native build of all of ICU is
# not needed: this folder stands in for it, as --with-cross-build expects.
icu_host_tools_dir() {
  local t=$root/build/icu-host-tools tool
  rm -rf "$t"
  mkdir -p "$t/bin" "$t/lib" "$t/config"
  for tool in icupkg pkgdata genccode gencmn genrb makeconv gencnval gensprep \
    gennorm2 genbrk gencfu gendict; do
    ln -s "$(PATH=/usr/sbin:/usr/bin:$PATH command -v "$tool")" "$t/bin/$tool"
  done
  printf '%s\n' "CROSS_ICU_VERSION=$1" "TOOLEXEEXT=" \
    'TOOLBINDIR=$(cross_buildroot)/bin' 'TOOLLIBDIR=$(cross_buildroot)/lib' \
    'INVOKE=' 'PKGDATA_INVOKE=' >"$t/config/icucross.mk"
  : >"$t/config/icucross.inc"
  echo "$t"
}

build_icu() {
  local src=$1/source build=$root/build/icu tools host_version
  host_version=$(dpkg-query -W -f='${Version}' icu-devtools)
  # The tools must be of the very version whose data they package.
  [[ ${host_version%%-*} == "${version[icu]%%-*}" ]] ||
    { echo "icu-devtools $host_version is not ICU ${version[icu]}" >&2; exit 1; }
  tools=$(icu_host_tools_dir "${host_version%%-*}")
  rm -rf "$build"
  mkdir -p "$build"
  cd "$build"
  "$src/configure" --host=$host --with-cross-build="$tools" \
    --prefix="$prefix" --enable-shared --disable-static \
    --disable-tests --disable-samples --disable-extras --disable-layoutex \
    --disable-tools --with-data-packaging=library \
    CC="$cross_cc" CXX="$cross_cxx"
  # Only the data that the program and libxml2 read: the converters with
  # their aliases, and the property and normalization files. The locale
  # data (collation, time zones, names of languages, currencies and units,
  # break rules), 25 of the 31 MB, is never read, and is left out.
  local data=$build/icudt-filtered.dat unused=$build/unused-data.txt
  icupkg -l "$src/data/in/icudt${version[icu]%%.*}l.dat" |
    grep -Ev '\.(cnv|icu|nrm|spp|cfu)$' >"$unused"
  icupkg -r "$unused" "$src/data/in/icudt${version[icu]%%.*}l.dat" "$data"
  make -j "$jobs" ICUDATA_SOURCE_ARCHIVE="$data"
  make install ICUDATA_SOURCE_ARCHIVE="$data"
}

build_libxml2() {
  cmake_cross "$1" "$root/build/libxml2" \
    -DLIBXML2_WITH_ICU=ON -DLIBXML2_WITH_ICONV=OFF -DLIBXML2_WITH_LZMA=OFF \
    -DLIBXML2_WITH_ZLIB=OFF -DLIBXML2_WITH_PYTHON=OFF \
    -DLIBXML2_WITH_HTTP=OFF -DLIBXML2_WITH_FTP=OFF \
    -DLIBXML2_WITH_PROGRAMS=OFF -DLIBXML2_WITH_TESTS=OFF \
    -DICU_ROOT="$prefix"
}

build_libzip() {
  cmake_cross "$1" "$root/build/libzip" \
    -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF \
    -DENABLE_WINDOWS_CRYPTO=ON \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
}

# Static, so that test programs need no GoogleTest DLL beside them.
build_googletest() {
  cmake_cross "$1" "$root/build/googletest" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON
}

# Writes a .pc file for a library of the prefix, with paths relative to the
# file's own folder as libxml2's are.
# Arguments: file name, Name, Description, Version, Requires, -l flags.
write_pc() {
  cat >"$prefix/lib/pkgconfig/$1" <<EOF
prefix=\${pcfiledir}/../..
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: $2
Description: $3
Version: $4
Requires: $5
Libs: -L\${libdir} $6
Cflags: -I\${includedir}
EOF
}

# The -l flags in the library settings of tclConfig.sh/tkConfig.sh (their
# *_LIB_FLAG is empty in Windows builds).
lib_flags() {
  local t flags=()
  for t in $1; do
    [[ $t != -l* ]] || flags+=("$t")
  done
  echo "${flags[*]}"
}

# Debian's Tcl/Tk Windows builds install no .pc files; these are made from
# the installed tclConfig.sh and tkConfig.sh.
write_pc_files() {
  (
    # shellcheck disable=SC1091
    . "$prefix/lib/tclConfig.sh"
    write_pc tcl8.6.pc Tcl "Tool Command Language (Windows, threads)" \
      "$TCL_VERSION$TCL_PATCH_LEVEL" "" "$(lib_flags "$TCL_LIB_SPEC")"
  )
  (
    # shellcheck disable=SC1091
    . "$prefix/lib/tkConfig.sh"
    write_pc tk8.6.pc Tk "Tk toolkit (Windows)" \
      "$TK_VERSION$TK_PATCH_LEVEL" tcl8.6 "$(lib_flags "$TK_LIB_SPEC")"
  )
  # libzip.pc requires zlib: Debian's mingw zlib, in its own sysroot.
  sed "s|^prefix=.*|prefix=$sysroot|" "$sysroot/lib/pkgconfig/zlib.pc" \
    >"$prefix/lib/pkgconfig/zlib.pc"
}

# The runtime DLLs every program built with this toolchain needs beside it.
copy_runtime_dlls() {
  local gcc_dir
  gcc_dir=$(dirname "$("$host-g++-posix" -print-libgcc-file-name)")
  cp "$gcc_dir/libstdc++-6.dll" "$gcc_dir/libgcc_s_seh-1.dll" \
    "$sysroot/lib/libwinpthread-1.dll" "$prefix/bin/"
}

# Runs one build step with its log and prints "<name> <version> <time>".
step() {
  local name=$1 label=$2 started elapsed log=$root/logs/$1.log
  shift 2
  if [[ -f $root/stamps/$name ]]; then
    printf 'build_deps: %-8s %-28s done before\n' "$name" "$label"
    return
  fi
  started=$(date +%s)
  set +e
  (
    set -e
    "$@"
  ) >"$log" 2>&1
  local status=$?
  set -e
  if ((status != 0)); then
    echo "build_deps: $name failed; the end of $log:" >&2
    tail -n 40 "$log" >&2
    exit 1
  fi
  elapsed=$(($(date +%s) - started))
  touch "$root/stamps/$name"
  printf 'build_deps: %-8s %-28s %dm%02ds  (log: %s)\n' "$name" "$label" \
    $((elapsed / 60)) $((elapsed % 60)) "$log"
}

say "building into $prefix"
total_started=$(date +%s)
declare -A src
for p in "${packages[@]}"; do
  src[$p]=$(fetch_source "$p")
done

step tcl "tcl8.6 ${version[tcl8.6]}" build_tcl "${src[tcl8.6]}"
step tk "tk8.6 ${version[tk8.6]}" build_tk "${src[tk8.6]}"
step icu "icu ${version[icu]}" build_icu "${src[icu]}"
step libxml2 "libxml2 ${version[libxml2]}" build_libxml2 "${src[libxml2]}"
step libzip "libzip ${version[libzip]}" build_libzip "${src[libzip]}"
step gtest "googletest ${version[googletest]}" build_googletest "${src[googletest]}"
write_pc_files
copy_runtime_dlls

# The build trees are large and no longer needed; the logs stay.
rm -rf "$root/build"
touch "$root/complete"
total=$(($(date +%s) - total_started))
say "all built in $((total / 60))m$((total % 60))s; prefix $(du -sh "$prefix" | cut -f1)"
echo "$prefix"
