#pragma once

#include "controls/ui/FinestraStampa.h"
#include "exchange/ImportCatalogo.h"

#include <functional>
#include <memory>

namespace Ui {
class FinestraImportCatalogo;
}
class DatabaseAzienda;

// The window of a catalogue import: the file, the destination list, the trial and overwrite
// boxes, the code options and the data of the items the import creates; Ok runs the import
// (trial or real) and leaves the window open for the next run. Each format shows the fields it
// has and hides the others.
class FinestraImportCatalogo : public FinestraStampa
{
    Q_OBJECT

public:
    ~FinestraImportCatalogo() override;

    bool Stampa() override { return Ok(); }
    bool Ok();
    void Carica_Parametri_Predefiniti();
    FormatoCatalogo formato() const { return m_formato; }

    // How the layout text is shown; unset: the desktop's text viewer.
    static std::function<void(const QString &)> apriTracciato;

protected:
    FinestraImportCatalogo(FormatoCatalogo formato, const QString &titolo, QWidget *parent);
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void cmdSfoglia_Click();
    void chkImportProva_Click();
    void mnuTracciato_Click();
    void MsgBar(const QString &testo);
    bool rifiuta(const QString &testo, QWidget *campo);
    QString nomeNettoSconti() const;
    bool conMetel() const;

    std::unique_ptr<Ui::FinestraImportCatalogo> ui;
    DatabaseAzienda &m_db;
    FormatoCatalogo m_formato;
    bool m_inCorso = false;
    bool m_annulla = false;
};
