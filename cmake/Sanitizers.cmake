if(DRONE_SANITIZE)
  # -O1 keeps sanitized tests fast enough while leaving stacks readable.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -O1)
  add_link_options(-fsanitize=address,undefined)
endif()
