#pragma once

#include <QMainWindow>

#include <memory>

class ComandiCorvella;
class QLabel;
class QMdiArea;
class QMenuBar;
class QToolBar;

namespace Ui {
class frmCorvella;
}

// The main window: the MDI frame that runs the program's start-up in avvia() and its close in
// closeEvent(), and opens a company for itself and for company management.
class frmCorvella : public QMainWindow
{
    Q_OBJECT
public:
    explicit frmCorvella(QWidget *parent = nullptr);
    ~frmCorvella() override;

    static frmCorvella *istanza();

    // The start-up; false when the program must end without going on.
    [[nodiscard]] bool avvia();

    // Who opens the company, for the messages of a failed opening.
    enum class Chiamante { Avvio, GestioneAziende };
    enum class EsitoApertura { Aperta, NonAperta, FineProgramma };
    // Schema check, password, database, company code in the status band, login, company
    // settings, custom buttons and rights, for the company the session names.
    EsitoApertura apriAziendaAttiva(Chiamante chiamante);

    // Company management, modal.
    void apriGestioneAziende();

    // Ends the program at once, without the closing steps (a cancelled password, a third
    // failed login, unreadable company files).
    void terminaProgramma();
    bool terminato() const { return m_terminato; }

    void mostraBande(bool visibili);
    void impostaAzienda(const QString &codice);
    void messaggioBarraStato(const QString &testo);
    QString testoBarraStato() const;
    QMdiArea *areaMdi() const { return m_mdi; }

    // Windows open besides the main one.
    int FormAperte() const;
    // The command dispatcher: a tool's name or a code field's F3 command.
    void Esegui_Comando_Form(const QString &comando);
    ComandiCorvella &comandi() const { return *m_comandi; }
    // Keeps the focused field of the active child window in view.
    void GestisciScoll();

protected:
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *o, QEvent *e) override;

    // Menus and toolbars: "mnuMenu", "tlbStandard", "tlbAvvioVeloce".
    virtual void costruisciBarraComandi();

private:
    void costruisciBarraStato();

    std::unique_ptr<Ui::frmCorvella> ui;
    void impostaSfondo();
    bool chiusuraConsentita();
    // Closes every window; false when one stays open.
    bool chiudiFinestre();
    void chiusuraFinale();
    // Top-level windows the user opened: no menus, tips or floating tool bars.
    QList<QWidget *> finestreProgramma() const;

    QMdiArea *m_mdi = nullptr;
    ComandiCorvella *m_comandi = nullptr;
    QMenuBar *m_mnuMenu = nullptr;
    QToolBar *m_tlbStandard = nullptr;
    QToolBar *m_tlbAvvioVeloce = nullptr;
    QLabel *m_lblMessaggi = nullptr;
    QLabel *m_lblFiller = nullptr;
    QLabel *m_lblData = nullptr;
    QLabel *m_lblAzienda = nullptr;
    QLabel *m_lblCaps = nullptr;
    QLabel *m_lblNum = nullptr;
    bool m_terminato = false;
    bool m_chiuso = false;
};
