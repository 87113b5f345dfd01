#include "project/app_state.h"

namespace bw {

const char* const COM_APP_DESC =
    "Boxwright allows you to input specifications for each cabinet included in a Project. It "
    "will then perform calculations and present Materials Cut Lists for each cabinet. There is "
    "an option to obtain printed Cut Lists in two Sort Orders: Sorted by Cabinet and Sorted by "
    "Part.";

const char* const COM_COPYRIGHT = "Copyright (c) 2026 Larchmoor. All rights reserved.";

const char* const COM_HINT_EULA =
    "License Agreement: by installing and using this software you agreed to take on all "
    "responsibility and liability for its installation and use. Click here to read the most "
    "recent License Agreement.";

// Points the user to a "License" item by name, so that label and this text have to agree.
const char* const COM_HINT_COPYRIGHT =
    "Product Disclaimer: you use this application at your own risk. No liability is accepted "
    "if it fails to meet your needs. The warranties, limitations and liabilities are set out in "
    "the most recent License Agreement; click \"License\" at the left to read it.";

}  // namespace bw
