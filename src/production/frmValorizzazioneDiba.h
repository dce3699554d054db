#pragma once

#include "production/ValorizzazioneDiba.h"

#include <QWidget>

#include <memory>

namespace Ui {
class frmValorizzazioneDiba;
}
class GestoreCampi;
class ModelloValorizzazione;
class QToolBar;

// "Valorizzazione distinte basi": one bill exploded and valued line by line with the chosen
// kinds and options, its value and a marked-up value; print, CSV export, the item of a line.
class frmValorizzazioneDiba final : public QWidget
{
    Q_OBJECT

public:
    explicit frmValorizzazioneDiba(QWidget *parent = nullptr);
    ~frmValorizzazioneDiba() override;

    void Init_Griglie();
    void mostraGrigliaIntera();
    void Init_Combo();
    void Elabora();
    void Stampa();
    const QList<RigaValorizzazione> &righe() const;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void ElaboraValorizzazione();
    void CaricaOpzioni();
    void SalvaOpzioni();
    void RicalcolaValoreRicaricato();
    bool validaCodice();
    bool validaRicarico();
    void menuGriglia(const QPoint &pos);
    // The item code of the current line, empty (with the message) when no line is chosen.
    QString codiceRigaSelezionata();
    void apriArticolo(const QString &codice);
    void apriSemilavorato(const QString &codice, const QString &descrizione);
    RichiestaValorizzazione richiesta() const;

    std::unique_ptr<Ui::frmValorizzazioneDiba> ui;
    ValorizzazioneDiba m_motore;
    GestoreCampi *m_campi;
    ModelloValorizzazione *m_modello;
    QToolBar *m_barra = nullptr;
    bool m_aperta = false;
    bool m_inizializzazione = true;
    double m_valore = 0;
};
