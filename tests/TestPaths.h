#pragma once
// The tree's test data and the build's artefact folder, for test programs (KW_TEST_DATA_DIR,
// KW_TEST_OUT_DIR). Defined in a file generated per build, so that no test source carries an
// absolute path and checkouts share compiled test objects.
const char* KwTestDataDir();
const char* KwTestOutDir();
