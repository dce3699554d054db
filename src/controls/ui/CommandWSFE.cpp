/*
 * The menu entries either write a fixed code into the recipient field or start a lookup made of
 * guarded steps: check the subject type and the code, remove the old answer file, run the external
 * tool, then parse the file it leaves. A step that fails warns the user and returns, so the bound
 * fields are filled after a readable answer and not before. The external tool, the browser and the
 * id prompt sit behind replaceable function members. The tool and the parser exchange data through
 * the answer file alone.
 */
#include "controls/ui/CommandWSFE.h"

#include "controls/ServizioWSFE.h"
#include "core/Avvisi.h"
#include "core/Percorsi.h"

#include <QAction>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMenu>
#include <QProcess>
#include <QToolButton>
#include <QVariant>

namespace {

// A combo box has no "text" property, so its shown text is read through currentText(); other
// widgets go through the property, and a null one gives an empty string.
QString testoWSFE(const QPointer<QWidget> &w)
{
    if (auto *c = qobject_cast<QComboBox *>(w.data()))
        return c->currentText();
    return w ? w->property("text").toString() : QString();
}

// Unbound or destroyed fields are skipped, so a window may bind just the fields it has.
void scrivi(const QPointer<QWidget> &w, const QString &t)
{
    if (w)
        w->setProperty("text", t);
}

const QString TitoloWizard = QStringLiteral("Metodo mnuWizard_Click");

} // namespace

CommandWSFE::CommandWSFE(QWidget *parent)
    : QWidget(parent)
    , esegui([](const QStringList &riga) {
        // True means that the tool was started, not that it succeeded: its exit code is not looked
        // at, and the outcome is judged from the answer file.
        QProcess p;
        p.start(riga.value(0), riga.mid(1));
        if (!p.waitForStarted())
            return false;
        // Minus one removes the default limit of 30 seconds. The call blocks the interface until
        // the tool ends.
        p.waitForFinished(-1);
        return true;
    })
    , apri([](const QUrl &u) { return QDesktopServices::openUrl(u); })
    , chiediAuthId([this](const QString &proposta) -> std::optional<QString> {
        bool ok = false;
        const QString r = QInputDialog::getText(this,
                                                QStringLiteral("ID Autorizzazione utilizzo Web Service"),
                                                QStringLiteral("Inserire l'auth_id"),
                                                QLineEdit::Normal,
                                                proposta,
                                                &ok);
        // Keeps a confirmed but empty text apart from a cancelled prompt, a difference that
        // inserisciAuthId depends on.
        return ok ? std::optional<QString>(r) : std::nullopt;
    })
    , m_cmd(new QToolButton(this))
    , m_menu(new QMenu(this))
{
    m_cmd->setObjectName(QStringLiteral("cmdWSFE"));
    m_cmd->setIcon(
        QIcon::fromTheme(QStringLiteral("network-server"), QIcon::fromTheme(QStringLiteral("system-search"))));
    m_menu->setObjectName(QStringLiteral("mnuPopup"));
    // The handler is a generic parameter, so each entry can pass its own lambda; `this` as context
    // drops the connection when the button is destroyed.
    auto voce = [this](const char *nome, const QString &t, auto f) {
        QAction *a = m_menu->addAction(t);
        a->setObjectName(QLatin1String(nome));
        connect(a, &QAction::triggered, this, f);
    };
    voce("mnuSette0", QStringLiteral("Cod. 0000000 (soggetto che non ha comunicato i dati)"), [this] {
        codiceConvenzionale(QStringLiteral("0000000"));
    });
    voce("mnuSetteX", QStringLiteral("Cod. XXXXXXX (soggetto estero)"), [this] {
        codiceConvenzionale(QStringLiteral("XXXXXXX"));
    });
    voce("mnuSanMarino", QStringLiteral("Cod. 2R4GTO8 (soggetto Rep. San Marino)"), [this] {
        codiceConvenzionale(QStringLiteral("2R4GTO8"));
    });
    m_menu->addSeparator();
    voce("mnuWizard", QStringLiteral("Compila dati soggetto da Web Service"), [this] { compilaDaWebService(); });
    m_menu->addSeparator();
    voce("mnuRichiediAuthID", QStringLiteral("Richiedi Auth_ID per l'uso dei Web Service PA"), [this] {
        apri(QUrl(QStringLiteral("https://www.indicepa.gov.it/documentale/n-webservices.php")));
    });
    voce("mnuInserisciAuthID", QStringLiteral("Inserisci Auth_ID"), [this] { inserisciAuthId(); });
    m_cmd->setMenu(m_menu);
    m_cmd->setPopupMode(QToolButton::InstantPopup);
    m_cmd->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto *l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_cmd);
    setFocusProxy(m_cmd);
}

void CommandWSFE::codiceConvenzionale(const QString &codice)
{
    scrivi(TextboxIDUnivoco, codice);
}

void CommandWSFE::inserisciAuthId()
{
    // Asked again while the answer is empty; cancelling keeps the id as it was.
    QString risposta;
    while (risposta.isEmpty()) {
        const auto r = chiediAuthId(ServizioWSFE::authId());
        if (!r)
            return;
        // Trimming comes before the loop's test, so an answer of blanks alone counts as empty and
        // the prompt returns, again proposing the stored id.
        risposta = r->trimmed();
    }
    if (!ServizioWSFE::impostaAuthId(risposta))
        qWarning("CommandWSFE: the authorisation id was not stored");
}

// The checks run from the cheapest to the costliest, and each has a message of its own. A wrong or
// missing code also takes the focus back to its field.
void CommandWSFE::compilaDaWebService()
{
    auto avviso = [](const QString &t) {
        avvisi().beep();
        mostraAvviso(t, TitoloWizard);
    };
    // The text must match exactly, capitals included; an unbound subject type reads as empty and
    // is refused too.
    if (testoWSFE(ComboboxTipoSoggetto) != QLatin1String("Ente Pubblico")) {
        avviso(QStringLiteral("La lettura dei dati dal Web Service può essere effettuata solo per gli Enti Pubblici"));
        return;
    }
    // The trimmed copy is what gets checked and sent to the tool; the field itself keeps the text
    // as typed.
    const QString codice = testoWSFE(TextboxIDUnivoco).trimmed();
    if (codice.isEmpty()) {
        avviso(QStringLiteral("Specificare il codice univoco dell'Ente Pubblico"));
        if (TextboxIDUnivoco)
            TextboxIDUnivoco->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!ServizioWSFE::codiceValido(codice)) {
        avviso(QStringLiteral("Il codice univoco deve essere di 6 o 7 caratteri, solo lettere e cifre"));
        if (TextboxIDUnivoco)
            TextboxIDUnivoco->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QString file = ServizioWSFE::fileRisposta();
    QString cartella = QFileInfo(file).absolutePath();
    NormalizzaPercorso(cartella);
    // An answer left by an earlier query must go first: if the tool wrote nothing this time, the
    // old subject's data would be read as the new one's.
    if (EsisteFileApribile(file))
        QFile::remove(file);
    const QString comando = ServizioWSFE::comandoTramelo();
    const QStringList riga = ServizioWSFE::rigaDiComando(comando, file, ServizioWSFE::authId(), codice);
    // The first element of the command line is the program to run. Testing it before the start
    // lets the user read which file is missing instead of a general start error.
    if (!EsisteFileApribile(riga.value(0))) {
        avviso(QStringLiteral("File '") + comando
               + QStringLiteral("' non trovato, assicurarsi di aver installato correttamente il software di "
                                "comunicazione con il Sistema di Interscambio denominato 'Norvatel'"));
        return;
    }
    // The cursor is restored right after the blocking call, before its result is examined, so that
    // no later exit can leave it in the waiting state.
    avvisi().cursoreAttesa(true);
    const bool avviato = esegui(riga);
    avvisi().cursoreAttesa(false);
    if (!avviato) {
        avviso(QStringLiteral("Errore non gestito.\r\n53 Impossibile avviare ") + riga.value(0));
        return;
    }
    QFile f(file);
    ServizioWSFE::Risposta r;
    QString errore;
    // A file that cannot be opened, as when the tool wrote none, is treated like an empty answer
    // and ends in the "not found" message.
    const auto esito = f.open(QIODevice::ReadOnly) ? ServizioWSFE::leggiRisposta(f.readAll(), r, errore)
                                                   : ServizioWSFE::Esito::Vuoto;
    // An answer that cannot be interpreted is kept apart from an empty one because the parser's
    // explanation in `errore` is worth showing.
    if (esito == ServizioWSFE::Esito::NonValido) {
        avviso(QStringLiteral("Errore non gestito.\r\n13 ") + errore);
        return;
    }
    if (esito == ServizioWSFE::Esito::Vuoto) {
        avviso(QStringLiteral("Dati anagrafici non trovati"));
        return;
    }
    // Values replace what the fields hold, so an item that is empty in the answer clears its
    // field. The recipient code is left alone, being the key of the query.
    scrivi(TextboxRagioneSociale, r.ragioneSociale);
    scrivi(TextboxProvincia, r.provincia);
    scrivi(TextboxLocalita, r.localita);
    scrivi(TextboxCap, r.cap);
    scrivi(TextboxIndirizzo, r.indirizzo);
    scrivi(TextboxTelefono, r.telefono);
    scrivi(TextboxFax, r.fax);
    scrivi(TextboxEmail, r.email);
    scrivi(TextboxContatto, r.contatto);
    scrivi(TextboxCF, r.codiceFiscale);
    avviso(QStringLiteral(
        "Dati anagrafici caricati/aggiornati correttamente dal Web Service, si consiglia di verificarli."));
}
