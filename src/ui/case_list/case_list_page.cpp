#include "ui/case_list/case_list_page.h"

#include <QTableView>
#include <QVBoxLayout>

#include "platform/widgets/combo_box.h"
#include "platform/widgets/edit.h"
#include "platform/widgets/panel.h"

CaseListPage::CaseListPage(QWidget* listArea) : QObject(listArea) {
  auto* layout = new QVBoxLayout(listArea);
  layout->setContentsMargins(0, 0, 0, 0);
  cbbFilter = new ComboBox(listArea);
  cbbFilter->setObjectName("cbbFilter");
  dgList = new QTableView(listArea);
  dgList->setObjectName("dgList");
  layout->addWidget(cbbFilter);
  layout->addWidget(dgList, 1);
  pnlSearch = new Panel(listArea);
  pnlSearch->setObjectName("pnlSearch");
  edtSearch = new Edit(pnlSearch);
  edtSearch->setObjectName("edtSearch");
}
