// What the home and personal-data screens show of the member, and the photo file its code names.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/miembro.hpp"

namespace {

using velmora::miembro::archivoFoto;
using velmora::miembro::lineaDocumento;

// `tipo` and `numero` are the document's type code and number as stored, and `line` is the exact
// text expected on screen.
struct DocCase {
  const char* tipo;
  const char* numero;
  const char* line;
};
class DocumentLine : public ::testing::TestWithParam<DocCase> {};

TEST_P(DocumentLine, GroupsCedulasAndKeepsOtherDocumentsAsStored) {
  EXPECT_EQ(lineaDocumento(GetParam().tipo, GetParam().numero), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Types, DocumentLine,
                         ::testing::Values(DocCase{"1", "1020304050", "C.C 1.020.304.050"},
                                           DocCase{"2", "587341", "C.E 587.341"},
                                           DocCase{"3", "12", "T.I 12"}, DocCase{"3", "123", "T.I 123"},
                                           DocCase{"4", "PA7834512", "P.A PA7834512"},
                                           DocCase{"5", "900123456", "NIT 900123456"}));

// An empty `file` means that the code is refused and no file name comes back.
struct PhotoCase {
  std::string codigo;
  std::optional<std::string> file;
};
class PhotoFile : public ::testing::TestWithParam<PhotoCase> {};

// Both screens write and upload the same file: one rule, so a code that one of them refuses the
// other refuses too.
TEST_P(PhotoFile, ComesOnlyFromAPlainCode) { EXPECT_EQ(archivoFoto(GetParam().codigo), GetParam().file); }

// The cases pin both sides of each limit. 64 characters pass and 65 don't; a point inside the code
// is fine, but not at its start, which also rules out "..". Separators, spaces, line breaks and
// the empty code are refused outright, not cleaned up into some other name.
INSTANTIATE_TEST_SUITE_P(Codes, PhotoFile,
                         ::testing::Values(PhotoCase{"4455", "4455.jpg"},
                                           PhotoCase{"AB-12_c.d", "AB-12_c.d.jpg"},
                                           PhotoCase{std::string(64, '7'), std::string(64, '7') + ".jpg"},
                                           PhotoCase{"../4455", std::nullopt}, PhotoCase{"a/b", std::nullopt},
                                           PhotoCase{"a\\b", std::nullopt}, PhotoCase{"..", std::nullopt},
                                           PhotoCase{"", std::nullopt}, PhotoCase{"44 55", std::nullopt},
                                           PhotoCase{".oculto", std::nullopt},
                                           PhotoCase{"a\r\nX: y", std::nullopt},
                                           PhotoCase{std::string(65, '7'), std::nullopt}));

}  // namespace
