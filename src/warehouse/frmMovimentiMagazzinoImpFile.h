#pragma once

#include "controls/ui/FinestraStampa.h"
#include "warehouse/ImportFileConsegna.h"

#include <QDate>

#include <functional>
#include <memory>

namespace Ui {
class frmMovimentiMagazzinoImpFile;
}
class DatabaseAzienda;
class frmMovimentiMagazzino;

// The import of a supplier's delivery file (Edif or Sonepar) into the open movement: the file,
// the supplier, for Edif the list that receives the list prices, and the data of the items
// the import creates. Ok imports and closes; the rows go into the movement window.
class frmMovimentiMagazzinoImpFile final : public FinestraStampa
{
    Q_OBJECT

public:
    explicit frmMovimentiMagazzinoImpFile(FormatoConsegna formato, QWidget *parent = nullptr);
    ~frmMovimentiMagazzinoImpFile() override;

    bool Stampa() override { return ImportaFile(); }
    bool ImportaFile();
    void Carica_Parametri_Articoli();
    void MsgBar(const QString &testo, bool pausa);

    frmMovimentiMagazzino *objFormPadre = nullptr;
    bool premutoOk = false;
    QDate dataRegistrazione; // of the movement: the last purchase date of the items created
    // How the log of the created items is shown; unset: the desktop's text viewer.
    static std::function<void(const QString &)> apriLog;

protected:
    void closeEvent(QCloseEvent *e) override;

private:
    void cmdSfoglia_Click();
    void SalvaUltimeScelte();
    QString nomeRiferimento(bool listino) const;

    std::unique_ptr<Ui::frmMovimentiMagazzinoImpFile> ui;
    DatabaseAzienda &m_db;
    FormatoConsegna m_formato;
};
