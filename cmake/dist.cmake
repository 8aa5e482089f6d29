# `cmake --build BUILD --target dist`: the release tarball
# zorbikdf-VERSION.tar.gz of the source tree and its .sha256, in BUILD
# (scripts/dist.sh).
add_custom_target(dist
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/dist.sh ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${PROJECT_BINARY_DIR}
  VERBATIM)
