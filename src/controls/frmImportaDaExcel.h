#pragma once

#include "controls/RigheIncollate.h"
#include "controls/ui/DialogoBase.h"

#include <memory>

namespace Ui {
class frmImportaDaExcel;
}
class QToolBar;

// Rows copied from a spreadsheet shown in a preview grid, the items the master lacks created,
// then each row typed into the row entry of the window that opened it, as the user would.
class frmImportaDaExcel final : public DialogoBase
{
    Q_OBJECT

public:
    frmImportaDaExcel(DestinazioneTrasferimento &destinazione, const QString &docVe, QWidget *parent = nullptr);
    ~frmImportaDaExcel() override;

    // Opens the window modal over `destinazione` (a window with a row grid) and answers premutoOk.
    static bool apri(DestinazioneTrasferimento &destinazione, const QString &docVe, QWidget *finestra);

    void Incolla(const QString &testo);
    bool Elabora();
    void Carica_Parametri_Predefiniti();

    int tipoGrigliaDestinazione = 0;
    bool premutoOk = false;

private:
    QList<QStringList> righeGriglia() const;

    std::unique_ptr<Ui::frmImportaDaExcel> ui;
    DestinazioneTrasferimento &m_destinazione;
    QString m_docVe;
    QToolBar *m_barra;
};
