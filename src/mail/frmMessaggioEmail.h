#pragma once

#include "controls/ui/DialogoBase.h"

#include <functional>
#include <memory>

namespace Ui {
class frmMessaggioEmail;
}
class QToolBar;
class QListWidget;

// The mail composer: every e-mail of the program goes through InviaMessaggio, which picks the
// mail path; the window itself collects recipients, subject, text and attachments and sends
// one message to each recipient.
class frmMessaggioEmail : public DialogoBase
{
    Q_OBJECT
public:
    explicit frmMessaggioEmail(QWidget *parent = nullptr);
    ~frmMessaggioEmail() override;

    // 0 the desktop's mail program, 1 the same with every attachment required, 2 the program's
    // own sender; any other value sends nothing.
    int ClientPosta = 0;
    int Priorita = 0;
    bool ConfermaLettura = false;
    bool inviaTramitePEC = false;

    // False when the desktop's mail program could not be started or refused the message
    // (already told to the user).
    bool InviaMessaggio(const QString &destinatari,
                        const QString &oggetto,
                        const QString &corpo,
                        const QStringList &allegati,
                        bool &diretto,
                        int numeroAllegati,
                        bool pec);
    void Elabora();
    bool Verifica_campi_obbligatori();
    void Init_Controlli();

    // Filling from the print engine.
    void impostaDestinatario(const QString &v);
    void impostaOggetto(const QString &v);
    void impostaMessaggio(const QString &v);
    void aggiungiAllegato(const QString &percorso);

    QListWidget *listaDestinatari() const;
    int sorgenteSelezionata() const;
    QString testoSorgente() const;
    QToolBar *barra() const { return m_barra; }

    // The recipient picker (the composer is its caller); nullptr leaves the button silent.
    static std::function<void(frmMessaggioEmail &)> &apriSelezioni();
    // The file chooser, replaceable in tests: the chosen path or empty.
    static std::function<QString(QWidget *, const QString &filtro, int filtroScelto)> &sceltaFile();

protected:
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    void aggiungiDestinatario();
    void rimuovi(QListWidget *lista);
    void selezionaDa();
    void inserisciAllegato();

    std::unique_ptr<Ui::frmMessaggioEmail> ui;
    QToolBar *m_barra = nullptr;
};
