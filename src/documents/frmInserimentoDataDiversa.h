#pragma once

#include "controls/ui/DialogoBase.h"

#include <QDate>
#include <QStringList>

#include <memory>

namespace Ui {
class frmInserimentoDataDiversa;
}

// The start date of due dates counted from a date of their own ("DD" terms): OK keeps the date
// typed in the session's DataInizioScadenzeDiversa; it cannot confirm an empty date.
class frmInserimentoDataDiversa final : public DialogoBase
{
    Q_OBJECT

public:
    explicit frmInserimentoDataDiversa(QWidget *parent = nullptr);
    ~frmInserimentoDataDiversa() override;

    void Ok();

    // The session's value emptied, then asked; the document date when the dialog closes without
    // one. In batch mode nothing is asked: the document date, and a line in the run's log.
    static QDate chiedi(QWidget *padre, const QDate &dataDocumento, bool senzaDomande, QStringList *registro = nullptr);

private:
    std::unique_ptr<Ui::frmInserimentoDataDiversa> ui;
};
