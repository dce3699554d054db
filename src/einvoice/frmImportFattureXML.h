#pragma once

#include "controls/ui/DialogoBase.h"
#include "einvoice/ImportFattureXML.h"
#include "warehouse/ui/FinestraImportFattureXML.h"

#include <functional>
#include <memory>
#include <optional>

namespace Ui {
class frmImportFattureXML;
}
class DatabaseAzienda;
class QLineEdit;
class QToolBar;

// Import of one received e-invoice (".xml" or signed ".p7m") into a warehouse movement: the
// defaults of the movement and of the new suppliers and items, kept between uses; the log shown
// when it has lines; the file moved into the SDI archive; the invoice shown.
class frmImportFattureXML final : public DialogoBase, public FinestraImportFattureXML
{
    Q_OBJECT

public:
    explicit frmImportFattureXML(QWidget *parent = nullptr);
    ~frmImportFattureXML() override;

    void Ok();
    void Esci();
    void AnteprimaFattura();
    void ApriOpzioni();

protected:
    void closeEvent(QCloseEvent *e) override;
    void done(int r) override;

private:
    void InizializzaCampi();
    void SalvaImpostazioniImport();
    void cmdSfoglia_Click();
    bool verificaCampi();
    // The file chosen, made ready for reading: false (the user told) when it cannot be read.
    bool preparaFile(FatturaRicevuta &fattura);
    void VisualizzaFatturaXML(const QString &fileXml, const FatturaRicevuta &fattura);
    bool validaCodice(QLineEdit *campo,
                      QLineEdit *descrizione,
                      ImportFattureXML::Archivio archivio,
                      int cifre,
                      const QString &messaggio,
                      const QString &suffisso = {});
    bool validaConto(QLineEdit *campo, QLineEdit *descrizione);

    std::unique_ptr<Ui::frmImportFattureXML> ui;
    DatabaseAzienda &m_db;
    QToolBar *m_barra;
    bool m_salvato = false;
};
