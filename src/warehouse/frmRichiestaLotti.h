#pragma once

#include <QDialog>
#include <QString>

#include "rules/LottiMagazzino.h"

#include <memory>

namespace Ui {
class frmRichiestaLotti;
}
class QTableWidget;

// The multi-lot picker: splits the quantity of a movement row over the lots of its item in one
// deposit, for a loading or an unloading; what it gives out while unloading is remembered for
// the session, so a later call offers what is left. The confirmed split goes to LottiScelti.
class frmRichiestaLotti final : public QDialog
{
    Q_OBJECT

public:
    explicit frmRichiestaLotti(QWidget *parent = nullptr);
    ~frmRichiestaLotti() override;

    // True: loading ("Carico lotti"); false: unloading ("Scarico lotti").
    bool ModalitàCarico() const { return m_carico; }
    void setModalitàCarico(bool carico);

    void imposta(const QString &causale,
                 const QString &desCausale,
                 const QString &deposito,
                 const QString &desDeposito,
                 const QString &articolo,
                 const QString &desArticolo,
                 double quantita);
    void CaricaLottiArticolo(const QString &deposito, const QString &articolo, bool tuttiLotti);
    void Ok();
    void NuovoLotto();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void assegna();
    void rilascia();
    void CalcolaTotali();
    // A new quantity typed in an assigned row; false (message shown) when it is refused.
    bool cambiaUtilizzo(int riga, const QString &testo);
    void aggiungiRiga(QTableWidget *g, const QStringList &celle, double quantita);
    double quantitaRiga(QTableWidget *g, int riga) const;
    void impostaQuantita(QTableWidget *g, int riga, double quantita);
    double scoperta() const;

    // What this call gave out of each lot while unloading: the session's list takes it on OK only.
    LottiUtilizzati m_utilizzati;
    std::unique_ptr<Ui::frmRichiestaLotti> ui;
    bool m_carico = false;
    double m_quantita = 0;
    double m_utilizzo = 0;
    friend class EditorUtilizzo;
};

// Opens the picker for an item with lot handling (any other item: nothing happens). The caller
// reads LottiScelti afterwards; closing without confirming leaves it as it was.
void RichiediLotti(const QString &causale,
                   const QString &deposito,
                   const QString &articolo,
                   double quantita,
                   bool carico,
                   QWidget *padre = nullptr);
