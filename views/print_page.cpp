#include "views/print_page.h"

#include "model/number_text.h"

std::string PrintGraphSizeText(const PrintGraphValues& values) {
    const double width = 8 - values.rightIn - values.leftIn;
    const double height = 10.5 - values.topIn - values.bottomIn;
    return formatReal(width) + "\" by " + formatReal(height) + "\"";
}
