# Writes the build's compile commands for clang-tidy: the same, less the options only GCC knows,
# which clang would refuse. IN: the build's compile_commands.json; OUT: the copy to write.
file(READ "${IN}" commands)
foreach(option -fno-crossjumping -fno-ipa-icf)
  string(REPLACE " ${option}" "" commands "${commands}")
endforeach()
file(WRITE "${OUT}" "${commands}")
