#pragma once

#include "setup/setup_context.h"
#include "setup/structure_table_reader.h"

// "Import &File...": reads a structure table chosen in the open-file dialog. Rows and points go
// through the piecewise-linear editor without dialogs; a region table must pass the checks of
// the region-table editor and the engine's CheckStructure (and have no inner strength sweep that
// cannot be counted), else it is refused with "Please set different Quantum Structure.". A file
// that cannot be read or is not a complete table is reported by name, and the project is left as it
// was. On success the scattering setup is reset and the refresh runs.
void ImportStructureFile(SetupContext& context);

// The import of a table whose text was read from `path` (the name its messages give).
void ImportStructureText(SetupContext& context, const std::string& path, const std::string& text);

// The file dialog of the import.
FileDialogRequest importFileRequest();
