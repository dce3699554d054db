#pragma once

#include "controls/ui/DialogoElabora.h"
#include "receivables/ExportContabilita.h"

#include <functional>
#include <memory>

namespace Ui {
class frmExportContabilita;
}
class QLineEdit;

// The export of a period's invoices and their customers to the accounting program: the codes
// are kept in the company's settings from one use to the next; the run leaves the window open.
class frmExportContabilita final : public DialogoElabora
{
    Q_OBJECT

public:
    explicit frmExportContabilita(QWidget *parent = nullptr);
    ~frmExportContabilita() override;

    void Elabora() override;
    void InitControlli();
    void SaveControlli();
    void Carica_Parametri_Predefiniti();
    ExportContabilita::Parametri parametri() const;

    // How the journal file is shown after a run (the desktop's text viewer unless set).
    std::function<void(const QString &)> mostraFile;

protected:
    void done(int r) override;

private:
    bool obbligatorio(QWidget *campo, bool vuoto);
    bool cartellaUsabile(QLineEdit *campo, const QString &inizio);
    void applicaDataFattura();

    std::unique_ptr<Ui::frmExportContabilita> ui;
    bool m_salvati = false;
};
