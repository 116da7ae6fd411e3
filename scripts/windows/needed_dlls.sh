# Sourced by the Windows scripts. needed_dlls EXE...: the DLLs the programs
# import that the dependencies' folders hold ($prefix/bin, the cross-built
# ones; /usr/$host/bin, Debian's prebuilt mingw ones such as libgcrypt), and
# theirs in turn, one name a line. dll_source NAME: where such a DLL lies.
# Needs $prefix and $host (x86_64-w64-mingw32) set.
dll_source() {
  local folder
  for folder in "$prefix/bin" "/usr/$host/bin"; do
    [[ -f $folder/$1 ]] && { echo "$folder/$1"; return 0; }
  done
  return 1
}

needed_dlls() {
  local todo=("$@") seen=" " f dll found
  while ((${#todo[@]} > 0)); do
    f=${todo[0]}
    todo=("${todo[@]:1}")
    for dll in $("$host-objdump" -p "$f" | sed -n 's/^\s*DLL Name: //p'); do
      found=$(dll_source "$dll") || continue
      [[ $seen != *" $dll "* ]] || continue
      seen+="$dll "
      todo+=("$found")
      echo "$dll"
    done
  done
}
