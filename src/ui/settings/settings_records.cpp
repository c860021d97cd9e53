#include "ui/settings/settings_records.h"

void LoadRemaining() {}

void LoadObrab() {}
