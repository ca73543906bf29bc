if(DRONE_SANITIZE)
  # -O1 keeps sanitized tests fast enough while leaving stacks readable.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined -O1)
  add_link_options(-fsanitize=address,undefined)
  # Test builds keep Mesa's driver loaded to the end, so LeakSanitizer can tell its allocations
  # from ours (it is unloaded before the leak check otherwise).
  add_compile_definitions(DRONE_SANITIZE_BUILD)
endif()
