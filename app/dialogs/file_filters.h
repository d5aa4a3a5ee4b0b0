#pragma once

// File-dialog filters are written as "Name (*.ext)|*.ext||" lists of name and pattern pairs; Qt's
// file dialogs take "Name (*.ext)" entries separated by ";;".

#include <string>

std::string qtFileFilter(const std::string& pairs);
