# Run by cpack once a .deb is made, before it is copied out: the ar archive
# a .deb is keeps each member's mode, and cpack takes it from the member files
# it wrote under the umask of whoever runs it. Each member's mode is set to
# 100644, as dpkg-deb writes it, in place: an ar member header is text, 60
# bytes long, its mode 8 bytes at offset 40 and its size 10 bytes at 48; the
# members follow one another, each padded to an even length.
set(archive_magic_length 8)
set(header_length 60)
set(fixed_mode_file "${CPACK_TOPLEVEL_DIRECTORY}/ar-member-mode")
file(WRITE "${fixed_mode_file}" "100644  ")

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" package_size)
  set(header_at ${archive_magic_length})
  while(header_at LESS package_size)
    math(EXPR mode_at "${header_at} + 40")
    math(EXPR size_at "${header_at} + 48")
    file(READ "${package}" member_size OFFSET ${size_at} LIMIT 10)
    string(STRIP "${member_size}" member_size)
    execute_process(COMMAND dd if=${fixed_mode_file} of=${package} bs=1 seek=${mode_at} conv=notrunc status=none
                    COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR header_at "${header_at} + ${header_length} + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
