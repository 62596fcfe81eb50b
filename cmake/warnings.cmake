# Every target links this one interface target, so the warning flags live in one place.
add_library(project_warnings INTERFACE)
target_compile_options(project_warnings INTERFACE -Wall -Wextra)
