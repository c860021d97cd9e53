#include "ui/work_page/work_marks.h"

void LoadWorkList() {}
