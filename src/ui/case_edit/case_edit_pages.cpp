#include "ui/case_edit/case_edit_pages.h"

#include <QVBoxLayout>

#include "platform/widgets/combo_box.h"

namespace {
ComboBox* AddCombo(QWidget* page, const char* name) {
  auto* combo = new ComboBox(page);
  combo->setObjectName(name);
  page->layout()->addWidget(combo);
  return combo;
}
}  // namespace

CaseEditPages::CaseEditPages(QWidget* tsDataPat, QWidget* tsDataInfo) : QObject(tsDataPat) {
  new QVBoxLayout(tsDataPat);
  new QVBoxLayout(tsDataInfo);
  cbbFam = AddCombo(tsDataPat, "cbbFam");
  cbbIm = AddCombo(tsDataPat, "cbbIm");
  cbbOt = AddCombo(tsDataPat, "cbbOt");
  cbbMestoUkusa = AddCombo(tsDataInfo, "cbbMestoUkusa");
  cbbMestoName = AddCombo(tsDataInfo, "cbbMestoName");
  cbbRegion = AddCombo(tsDataInfo, "cbbRegion");
  cbbLocality = AddCombo(tsDataInfo, "cbbLocality");
  cbbStreet = AddCombo(tsDataInfo, "cbbStreet");
  cbbOblUkusa = AddCombo(tsDataInfo, "cbbOblUkusa");
}
