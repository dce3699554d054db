#pragma once

#include "printing/SuperficieStampa.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class GestioneStampeParametriche;
class QListWidget;
class frmStampeParametricheComando;
class frmStampeParametricheDuplica;
class frmStampeParametricheStampa;

namespace Ui {
class frmStampeParametriche;
}

// "Gestione stampe parametriche": the layouts of the company, the chosen one's page in a
// preview, its fields and graphic objects, and the commands that create, change, duplicate,
// delete and restore layouts and their elements.
class frmStampeParametriche : public QWidget
{
    Q_OBJECT

public:
    explicit frmStampeParametriche(QWidget *parent = nullptr);
    ~frmStampeParametriche() override;

    void CaricaStampe(bool NoSetListIndex);
    QString stampaCorrente() const;
    void impostaStampaCorrente(const QString &nome);
    void Anteprima();

    // Called by the element editor once it saved an element.
    void aggiornaVoce(bool grafica, qint64 contatore, const QString &testo, bool nuovo);
    // Point picking, handed over by the element editor.
    void avviaSelezionePunti(
        frmStampeParametricheComando *editor, int punti, bool larghezzaAltezza, bool corpo, const QString &tipo);
    // A click on the preview at page millimetres (without the layout's origin).
    void clicAnteprima(double x, double y, Qt::KeyboardModifiers modificatori);
    // Page twips to layout millimetres.
    QPointF inMillimetri(QPointF twips) const;

    // The point-picking state.
    QPointer<frmStampeParametricheComando> objComando;
    int NumeroPuntiRichiesti = 0;
    bool boolPunto2LarghezzaAltezza = false;
    bool boolPuntoCorpoDoc = false;
    QString TipoOggettoSelezioni;

    // Windows the commands open: tests look at them before they are shown.
    std::function<void(QWidget *)> primaDiMostrare;

    const SuperficieStampa &superficie() const { return m_superficie; }

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void apertura();
    void caricaStampa();
    void clicLista(bool grafica);
    void RefreshShape();
    void visibilita(bool grafica);
    void cmdInsTab_Click();
    void cmdModTab_Click();
    void cmdDuplicaStampa_Click();
    void cmdCancTab_Click();
    void cmdAnnullaModifiche_Click();
    void cmdAzzeraY_Click();
    void aggiungi(bool grafica);
    void modifica(bool grafica);
    void elimina(bool grafica);
    void sposta(int indice);
    void AggiornaZoom();
    void AggiornaControlli();
    int mostraModale(QDialog &d);
    QListWidget *lista(bool grafica) const;
    QList<qint64> selezionati(bool grafica) const;
    qint64 contatoreCorrente(bool grafica) const;
    bool graficaCorrente() const { return m_listaCorrente == 2; }

    std::unique_ptr<Ui::frmStampeParametriche> ui;
    std::unique_ptr<GestioneStampeParametriche> m_gestione;
    SuperficieStampa m_superficie;
    double m_origineX = 0;
    double m_origineY = 0;
    int m_listaCorrente = 0; // 0 none, 1 fields, 2 graphics
    int m_puntiPresi = 0;
    QPointF m_punti[2];
    bool m_caricamento = false;
};
