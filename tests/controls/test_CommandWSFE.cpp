/*
 * Checks how ServizioWSFE reads an answer, judges a code and builds a command line, then drives
 * CommandWSFE through its popup menu as a user would. In the window tests a choice goes from the
 * menu entry through the checks on type, code and tool to the command, whose answer file fills the
 * text fields. Lambdas take the place of the external tool and of the question for the id, so
 * neither a process nor a dialog is needed. The fixture opens the session and wires the fields
 * before a test touches the button.
 */
#include "controls/ServizioWSFE.h"
#include "controls/ui/CommandWSFE.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "support/Finestre.h"
#include "support/DbTest.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

TEST(ServizioWSFE, RispostaLetta)
{
    // The same r goes through every call below, so a later reading starts from the values left by
    // an earlier one.
    ServizioWSFE::Risposta r;
    QString errore;
    // A lone line break counts as no answer, which is kept apart from an answer that cannot be
    // read.
    EXPECT_EQ(ServizioWSFE::leggiRisposta("\r\n", r, errore), ServizioWSFE::Esito::Vuoto);
    EXPECT_EQ(ServizioWSFE::leggiRisposta("", r, errore), ServizioWSFE::Esito::Vuoto);
    EXPECT_EQ(ServizioWSFE::leggiRisposta("<html>", r, errore), ServizioWSFE::Esito::NonValido);
    // Well-formed JSON is not enough: an array is refused just like text that is not JSON.
    EXPECT_EQ(ServizioWSFE::leggiRisposta("[1, 2]", r, errore), ServizioWSFE::Esito::NonValido);
    // No "tel": the telephone is emptied; inner blanks of the contact kept, outer ones trimmed;
    // accented letters kept whole, escaped or written in UTF-8.
    const QByteArray json = R"({"des_ou": " Comune di Forl\u00ec ", "comune": "Forl)"
                            "\xc3\xac"
                            R"(", "cap": "47121", "nome_resp": "ab ", "cogn_resp": "cd", "cf": "80001"})";
    // An old value is put in first, so that finding it empty proves the reading cleared it.
    r.telefono = QStringLiteral("vecchio");
    ASSERT_EQ(ServizioWSFE::leggiRisposta(json, r, errore), ServizioWSFE::Esito::Letto) << errore.toStdString();
    EXPECT_EQ(r.ragioneSociale, QStringLiteral("COMUNE DI FORLÌ"));
    EXPECT_EQ(r.localita, QStringLiteral("FORLÌ"));
    EXPECT_EQ(r.cap, QStringLiteral("47121"));
    EXPECT_EQ(r.telefono, QString());
    // The blank kept after "ab" and the one put between the two names make two.
    EXPECT_EQ(r.contatto, QStringLiteral("AB  CD"));
    EXPECT_EQ(r.codiceFiscale, QStringLiteral("80001"));
    // A tool writing the Windows code page: the same letter in one byte.
    ASSERT_EQ(ServizioWSFE::leggiRisposta("{\"comune\": \"Forl\xec\"}", r, errore), ServizioWSFE::Esito::Letto);
    // Byte EC would open a three-byte UTF-8 sequence, but a quote follows it, so the text cannot
    // be read as UTF-8.
    EXPECT_EQ(r.localita, QStringLiteral("FORLÌ"));
}

TEST(ServizioWSFE, CodiceDaSeiOSetteLettereECifre)
{
    // "UF 123" and "UF-123" have six characters, so they fail for the blank and the hyphen, not
    // for their length.
    const struct
    {
        const char *codice;
        bool valido;
    } casi[] = {{"UF1234", true},
                {"ABC1234", true},
                {"UF123", false},
                {"ABCD12345", false},
                {"UF 123", false},
                {"UF-123", false},
                {"", false}};
    for (const auto &c : casi)
        EXPECT_EQ(ServizioWSFE::codiceValido(QString::fromLatin1(c.codice)), c.valido) << c.codice;
    // Kept out of the table because fromLatin1 would turn the two UTF-8 bytes of the accented
    // letter into two characters. Here it is one, the length is six, and only the letter itself
    // can cause the refusal.
    EXPECT_FALSE(ServizioWSFE::codiceValido(QStringLiteral("UFÀ123")));
}

// What the user typed reaches the tool as one argument, never as more of the command line.
TEST(ServizioWSFE, RigaDiComando)
{
    // The configured command is split at blanks outside the quotes, so "-q" becomes an item of its
    // own. The values after it are added whole, and "WS06" is supplied by the function, not by the
    // caller.
    EXPECT_EQ(ServizioWSFE::rigaDiComando(QStringLiteral("\"/opt/sdi tools/tramelo\" -q"),
                                          QStringLiteral("/tmp/a b/R.txt"),
                                          QStringLiteral("HUDELMAK"),
                                          QStringLiteral("UF 12; rm -rf x")),
              (QStringList{QStringLiteral("/opt/sdi tools/tramelo"),
                           QStringLiteral("-q"),
                           QStringLiteral("/tmp/a b/R.txt"),
                           QStringLiteral("WS06"),
                           QStringLiteral("HUDELMAK"),
                           QStringLiteral("UF 12; rm -rf x")}));
}

// Clicks the button and picks the entry with the given object name from the menu that opens. The
// timer starts before the click because a menu can hold the click in its own event loop until it
// closes. True means that the entry was found and no popup is left open.
bool scegli(QToolButton *pulsante, const QString &voce)
{
    bool scelto = false;
    QTimer t;
    t.setInterval(20);
    QObject::connect(&t, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || scelto)
            return;
        for (QAction *a : menu->actions())
            if (a->objectName() == voce) {
                // Set before the key press, since the chosen action may run an event loop in which
                // the timer fires again.
                scelto = true;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // Without this entry the menu is closed so that the click can return; the wait then runs
        // out and gives false.
        menu->close();
    });
    t.start();
    QTest::mouseClick(pulsante, Qt::LeftButton);
    return QTest::qWaitFor([&] { return scelto && !QApplication::activePopupWidget(); }, 20000);
}

// The widgets are children of finestra and are deleted with it. The pointers are set only at the
// end of a complete SetUp; GoogleTest does not run the test body after a skip or a fatal failure
// there.
class PulsanteWSFE : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or a failed ASSERT inside a called function ends only that function, so it has to
        // be checked here.
        if (IsSkipped() || HasFatalFailure())
            return;
        apriSessione();
        if (HasFatalFailure())
            return;
        auto *l = new QVBoxLayout(&finestra);
        tipo = new QComboBox(&finestra);
        // The last two entries differ only in the case of one letter, and index 2 is refused
        // below: the comparison is case-sensitive.
        tipo->addItems({QStringLiteral("Privato"), QStringLiteral("Ente Pubblico"), QStringLiteral("Ente pubblico")});
        for (QLineEdit **c : {&codice, &ragione, &telefono, &contatto}) {
            *c = new QLineEdit(&finestra);
            l->addWidget(*c);
        }
        wsfe = new CommandWSFE(&finestra);
        wsfe->ComboboxTipoSoggetto = tipo;
        wsfe->TextboxIDUnivoco = codice;
        wsfe->TextboxRagioneSociale = ragione;
        wsfe->TextboxTelefono = telefono;
        wsfe->TextboxContatto = contatto;
        l->addWidget(tipo);
        l->addWidget(wsfe);
        mostra(&finestra);
    }
    QWidget finestra;
    QComboBox *tipo;
    QLineEdit *codice, *ragione, *telefono, *contatto;
    CommandWSFE *wsfe;
};

TEST_P(PulsanteWSFE, CompilaDalServizio)
{
    QStringList eseguito;
    // Plays the tool: it records the command and writes the answer to the file named by item 1.
    // That position holds because the command set below is a bare path with no options. The file
    // is closed on return, before the answer is read.
    wsfe->esegui = [&](const QStringList &riga) {
        eseguito = riga;
        QFile f(riga.value(1));
        return f.open(QIODevice::WriteOnly)
               && f.write(R"({"des_ou": "Comune di Prova", "tel": "0541 1", "nome_resp": "Anna", "cogn_resp": "Neri"})")
                      > 0;
    };
    // Each row gets past the checks that stopped the rows before it: the type, the empty code, its
    // form, and last the presence of the tool.
    const struct
    {
        int tipo;
        const char *codice;
        const char *messaggio;
    } rifiuti[] = {
        {2, "UF1234", "La lettura dei dati dal Web Service può essere effettuata solo per gli Enti Pubblici"},
        {1, "", "Specificare il codice univoco dell'Ente Pubblico"},
        {1, "UF12", "Il codice univoco deve essere di 6 o 7 caratteri, solo lettere e cifre"},
        {1, "UF 12; rm", "Il codice univoco deve essere di 6 o 7 caratteri, solo lettere e cifre"},
        {1,
         "UF1234",
         "File 'C:\\Norvatel\\Tramelo.exe' non trovato, assicurarsi di aver installato correttamente il software di "
         "comunicazione con il Sistema di Interscambio denominato 'Norvatel'"},
    };
    for (const auto &c : rifiuti) {
        avvisi.azzera();
        tipo->setCurrentIndex(c.tipo);
        codice->setText(QString::fromLatin1(c.codice));
        ASSERT_TRUE(scegli(wsfe->pulsante(), QStringLiteral("mnuWizard")));
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(c.messaggio));
        EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Metodo mnuWizard_Click"));
    }
    // None of the refused choices got as far as running the command.
    EXPECT_TRUE(eseguito.isEmpty());

    // An empty file is enough to pass the check for the tool, as esegui is replaced and never
    // starts it. The refusal for a missing tool has to be tested before this path is stored.
    const QString strumento = QDir(cartella()).filePath(QStringLiteral("tramelo"));
    QFile s(strumento);
    ASSERT_TRUE(s.open(QIODevice::WriteOnly));
    s.close();
    ASSERT_TRUE(ScriviRiferimento(QStringLiteral("Comando Tramelo SDI"), strumento));
    telefono->setText(QStringLiteral("vecchio"));
    avvisi.azzera();
    // Type and code are still those of the last refused row, index 1 and "UF1234"; only the stored
    // path has changed.
    ASSERT_TRUE(scegli(wsfe->pulsante(), QStringLiteral("mnuWizard")));
    EXPECT_EQ(eseguito,
              (QStringList{strumento,
                           ServizioWSFE::fileRisposta(),
                           QStringLiteral("WS06"),
                           QStringLiteral("HUDELMAK"),
                           QStringLiteral("UF1234")}));
    EXPECT_EQ(ragione->text(), QStringLiteral("COMUNE DI PROVA"));
    EXPECT_EQ(telefono->text(), QStringLiteral("0541 1"));
    EXPECT_EQ(contatto->text(), QStringLiteral("ANNA NERI"));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo,
              QStringLiteral(
                  "Dati anagrafici caricati/aggiornati correttamente dal Web Service, si consiglia di verificarli."));
}

TEST_P(PulsanteWSFE, CodiciConvenzionaliEAuthId)
{
    const struct
    {
        const char *voce, *codice;
    } codici[] = {{"mnuSette0", "0000000"}, {"mnuSetteX", "XXXXXXX"}, {"mnuSanMarino", "2R4GTO8"}};
    for (const auto &c : codici) {
        ASSERT_TRUE(scegli(wsfe->pulsante(), QString::fromLatin1(c.voce)));
        EXPECT_EQ(codice->text(), QString::fromLatin1(c.codice));
    }
    // Empty, the question comes back until an id is typed; cancelled, the id stays as it was.
    QStringList proposte;
    // Consumed in order, two for each of the first two choices. An optional holding an empty
    // string is an empty answer, while nullopt is a cancel.
    QList<std::optional<QString>> risposte = {QString(), std::nullopt, QString(), QStringLiteral("ABCD1234")};
    wsfe->chiediAuthId = [&](const QString &proposta) {
        proposte << proposta;
        // takeFirst needs a list that is not empty, so each question must have its answer ready.
        return risposte.takeFirst();
    };
    ASSERT_TRUE(scegli(wsfe->pulsante(), QStringLiteral("mnuInserisciAuthID")));
    EXPECT_EQ(proposte.size(), 2);
    EXPECT_EQ(proposte.value(0), QStringLiteral("HUDELMAK"));
    EXPECT_EQ(ServizioWSFE::authId(), QStringLiteral("HUDELMAK"));
    ASSERT_TRUE(scegli(wsfe->pulsante(), QStringLiteral("mnuInserisciAuthID")));
    // The proposals are not cleared between choices: two from the first and two from this one make
    // four, and the next is at index 4.
    EXPECT_EQ(proposte.size(), 4);
    EXPECT_EQ(ServizioWSFE::authId(), QStringLiteral("ABCD1234"));
    ASSERT_TRUE(risposte.isEmpty());
    // One more question, cancelled at once, shows that the new id is now the one proposed and that
    // cancelling keeps it.
    risposte = {std::nullopt};
    ASSERT_TRUE(scegli(wsfe->pulsante(), QStringLiteral("mnuInserisciAuthID")));
    EXPECT_EQ(proposte.value(4), QStringLiteral("ABCD1234"));
    EXPECT_EQ(ServizioWSFE::authId(), QStringLiteral("ABCD1234"));
}

// TEST_P bodies run only for a suite that has been instantiated.
CORVELLA_SU_ENTRAMBI_I_MOTORI(PulsanteWSFE);

} // namespace
