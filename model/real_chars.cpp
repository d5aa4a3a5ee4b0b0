#include "model/real_chars.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipDigits(const char* p, const char* last) {
    while (p != last && isDigit(*p)) {
        ++p;
    }
    return p;
}

// The end of the longest decimal number at the start of [first, last), or `first` when there is
// none.
const char* decimalEnd(const char* first, const char* last) {
    const char* p = first;
    if (p != last && *p == '-') {
        ++p;
    }
    const char* digits = p;
    p = skipDigits(p, last);
    std::ptrdiff_t count = p - digits;
    if (p != last && *p == '.') {
        const char* fraction = p + 1;
        const char* end = skipDigits(fraction, last);
        count += end - fraction;
        p = end;
    }
    if (count == 0) {
        return first;
    }
    if (p != last && (*p == 'e' || *p == 'E')) {
        const char* q = p + 1;
        if (q != last && (*q == '+' || *q == '-')) {
            ++q;
        }
        const char* end = skipDigits(q, last);
        if (end != q) {
            p = end;
        }
    }
    return p;
}

}  // namespace

std::from_chars_result ReadRealByStrtod(const char* first, const char* last, double& value) {
    const char* end = decimalEnd(first, last);
    if (end == first) {
        return {first, std::errc::invalid_argument};
    }
    // strtod needs the number alone, ended by a zero.
    const std::string text(first, end);
    errno = 0;
    char* stop = nullptr;
    const double parsed = std::strtod(text.c_str(), &stop);
    // strtod also says ERANGE for a subnormal result, which from_chars gives as it is; only a
    // number too large or too small for any double is out of range.
    if (errno == ERANGE && (parsed == 0 || std::isinf(parsed))) {
        return {end, std::errc::result_out_of_range};
    }
    value = parsed;
    return {end, std::errc()};
}

std::from_chars_result ReadReal(const char* first, const char* last, double& value) {
#if defined(__cpp_lib_to_chars)
    if (decimalEnd(first, last) == first) {
        return {first, std::errc::invalid_argument};
    }
    return std::from_chars(first, last, value);
#else
    return ReadRealByStrtod(first, last, value);
#endif
}
