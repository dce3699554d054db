/*
 * Declares an editing form on top of frmAnagraficaBase that deals in rows of
 * CodiciAggiuntivi::Riga. The base form drives it through the overridden hooks for checking the
 * key, filling a new or loaded record, testing mandatory data, saving and printing. The private
 * part works on single rows, which righeGriglia hands over together as one list.
 */
#pragma once

#include "controls/frmAnagraficaBase.h"
#include "items/CodiciAggiuntivi.h"

#include <memory>

namespace Ui {
class frmCodiciAggiuntivi;
}

// The additional codes of one item at a time: a grid edited row by row and saved as a whole.
class frmCodiciAggiuntivi final : public frmAnagraficaBase
{
    Q_OBJECT

public:
    explicit frmCodiciAggiuntivi(QWidget *parent = nullptr);
    // Defined out of line because the unique_ptr can only delete the Ui class where its full type
    // is known.
    ~frmCodiciAggiuntivi() override;

    CodiciAggiuntivi &codici() const;

    void Azzera_Campi() override;
    void Azzera_Campi_Inserimento();
    bool Salva_Record() override;
    void Stampa() override;
    QList<CodiciAggiuntivi::Riga> righeGriglia() const;
    // Shown on an item's list (from the item window).
    void apriArticolo(const QString &codice);

protected:
    // Makes " ab1 " and "AB1" the same key.
    QString formattaChiave(const QString &testo) const override { return testo.trimmed().toUpper(); }
    bool verificaChiave(const QString &chiave) override;
    QString testoStatoChiave() const override;
    QString testoStatoDescrizione() const override;
    void nuovoRecord() override;
    void mostraSpeciali(const QVariantMap &riga) override;
    void dopoCaricamento(const QVariantMap &riga) override;
    bool verificaObbligatori() override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    int tipo() const;
    void regolaTipo();
    void mostraArticolo();
    bool validaCliFor();
    void f4CliFor();
    void aggiungiRiga(const CodiciAggiuntivi::Riga &r, int posizione);
    CodiciAggiuntivi::Riga rigaInserimento() const;
    bool codiceAccettabile(bool duplicati);
    void inserisci();
    void varia();
    void cancella();
    void copiaRiga(int riga);
    void calcolaCheck();
    void avviso(const QString &testo, QWidget *campo);

    std::unique_ptr<Ui::frmCodiciAggiuntivi> ui;
};
