#pragma once

#include <string>
#include <string_view>

// Letter case of texts that are bytes first (paths, patterns, typed words). ASCII mapping is safe on
// any bytes: it never touches a byte of a multibyte character. Unicode mapping applies only where the
// bytes are valid UTF-8, so a name in another encoding keeps its bytes and compares by ASCII letters.
namespace text_case {

std::string LowerAscii(std::string_view text);
std::string UpperAscii(std::string_view text);

// Unicode upper case for UTF-8 text; otherwise ASCII upper case.
std::string Upper(std::string_view text);
// Unicode case folding for UTF-8 text; otherwise ASCII lower case. Two texts are the same but for
// letter case when their folds are equal.
std::string Fold(std::string_view text);

}  // namespace text_case
