# Sourced by the Windows scripts. needed_dlls EXE...: the DLLs the programs
# import that $prefix/bin holds, and theirs in turn, one name a line. Needs
# $prefix and $host (x86_64-w64-mingw32) set.
needed_dlls() {
  local todo=("$@") seen=" " f dll
  while ((${#todo[@]} > 0)); do
    f=${todo[0]}
    todo=("${todo[@]:1}")
    for dll in $("$host-objdump" -p "$f" | sed -n 's/^\s*DLL Name: //p'); do
      [[ -f $prefix/bin/$dll && $seen != *" $dll "* ]] || continue
      seen+="$dll "
      todo+=("$prefix/bin/$dll")
      echo "$dll"
    done
  done
}
