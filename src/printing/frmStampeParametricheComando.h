#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class GestoreCampi;
class frmStampeParametriche;
struct CampoStampaParametrica;
struct GraficaStampaParametrica;

namespace Ui {
class frmStampeParametricheComando;
}

// "Oggetto stampe parametriche": one element of a layout, a variable field ("V") or a graphic
// object ("G"). Its points can be picked on the designer's preview: the editor then hides
// while the designer collects the clicks, writes them into its boxes and presses its OK.
class frmStampeParametricheComando : public QDialog
{
    Q_OBJECT

public:
    explicit frmStampeParametricheComando(QWidget *parent = nullptr);
    ~frmStampeParametricheComando() override;

    QString TipoOggetto() const { return m_tipoOggetto; }
    void setTipoOggetto(const QString &tipo);
    void impostaStampa(const QString &nomeStampa);

    void Init_Combo();
    void Carica_Variabili(const QString &nomeStampa);
    void Carica(const CampoStampaParametrica &c);
    void Carica(const GraficaStampaParametrica &g);
    bool Verifica_campi_necessari();
    bool SalvaProprieta();
    bool CreaCopiaInternaImmagine();
    // OK; also pressed by the designer when the points have been picked. True when saved.
    bool cmdOk_Click();
    // The designer writes the picked coordinates through these.
    void impostaCoordinata(const QString &nomeCasella, const QString &valore);
    // The field combo of an existing placement cannot change.
    void bloccaVariabile();

    frmStampeParametriche *FormPadre = nullptr;
    // The pickers; tests replace them. Empty or invalid when cancelled.
    std::function<QString()> sceltaFile;

private:
    void regolaComando();
    void regolaTextbox();
    void AbilitaLunghezzaCampo();
    void regolaCorpo();
    void cmdSelezionaPunti_Click();
    void sfogliaCarattere(bool grafica);
    void sceltaColore();
    void mostraColore();

    std::unique_ptr<Ui::frmStampeParametricheComando> ui;
    GestoreCampi *m_campi;
    QString m_tipoOggetto = QStringLiteral("V");
    qint64 m_colore = 0xFFFFFF;
};
