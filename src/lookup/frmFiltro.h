#pragma once

#include "core/db/DatabaseAzienda.h"
#include "lookup/Ricerche.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class clsRicerca;

// The item filter window of the item and bill-of-materials lookups. The captions of the two
// free fields are the user's own, kept in the settings store under the window's caption.
class frmFiltro final : public QDialog
{
    Q_OBJECT
public:
    frmFiltro(clsRicerca &ricerca, const ParametriConnessione &NomeDB, QWidget *parent = nullptr);

    void setFiltroIniziale(const QString &testo);
    void setCodiceListinoProposto(const QString &testo);
    void impostaOpzioni(int mostraGiacenza, int includiObsoleti);
    void mostraNonCodificati(bool si);
    const FiltriArticoli &valori() const { return m_valori; }

    QString FiltroCod() const { return m_valori.CodiceFin; }
    QString FiltroDes() const { return m_valori.DescrizioneFin; }
    QString FiltroGru() const { return m_valori.GruppoFin; }
    QString FiltroSot() const { return m_valori.SottogruppoFin; }
    QString FiltroFor() const { return m_valori.FornitoreFin; }

protected:
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void done(int r) override;

private:
    void conferma(bool nonCodificati);
    QString nomeDidascalia(int n) const;
    void leggiDidascalie();
    void scriviDidascalie();
    void cercaFornitore();
    void cercaListino();

    clsRicerca &m_ricerca;
    ParametriConnessione m_db;
    QLineEdit *txtCodiceArticolo;
    QLineEdit *txtDescrizioneArticolo;
    QLineEdit *txtCodiceGruppo;
    QLineEdit *txtCodiceSottogruppo;
    QLineEdit *txtCodiceLinea;
    QLineEdit *txtCodiceFornitore;
    QLineEdit *txtLibero1;
    QLineEdit *txtLibero2;
    QLineEdit *txtCodiceListino;
    QLabel *lblLibero1;
    QLabel *lblLibero2;
    QCheckBox *chkIncludiObsoleti;
    QCheckBox *chkMostraGiacenza;
    QPushButton *cmdIncludiNonCodificati;
    QLabel *lblMessaggi;
    FiltriArticoli m_valori;
    bool m_ricercaInCorso = false;
    QString m_titoloCaricato;
};
