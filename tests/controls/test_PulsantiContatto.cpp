/*
 * Checks the contact helpers first as plain functions that turn addresses and numbers into links,
 * dial steps and tones, then through the phone, map and browse buttons a user clicks. The button
 * tests share one fixture, whose window hosts the buttons and whose list collects the links passed
 * to their open hooks. A test picks a menu entry by its object name, then compares that list or
 * the warnings captured meanwhile. Hooks and text boxes must be set before a pick, because the
 * command runs during it.
 */
#include "controls/Contatti.h"
#include "controls/ui/CommandBrowse.h"
#include "controls/ui/CommandMappe.h"
#include "controls/ui/CommandPhone.h"
#include "core/clsIni.h"
#include "support/Finestre.h"
#include "support/AvvisiScriptati.h"
#include "support/DbTest.h"

#include <QApplication>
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

TEST(Contatti, IndirizziDellaMappa)
{
    const QString pagina = QStringLiteral("https://maps.google.com/maps?hl=it&f=q");
    const QString ditta = QStringLiteral("Via+Po+2,10100,Torino,TO,");
    const QString cliente = QStringLiteral("Milano,");
    EXPECT_EQ(Contatti::urlMappa(cliente), pagina + QStringLiteral("&q=Milano,"));
    // With both ends the link carries saddr and daddr; with only one, whichever it is, it falls
    // back to a plain q search for that place; with neither it is empty.
    const struct
    {
        QString da, a, atteso;
    } percorsi[] = {
        {ditta, cliente, pagina + QStringLiteral("&saddr=Via+Po+2,10100,Torino,TO,&daddr=Milano,")},
        {{}, cliente, pagina + QStringLiteral("&q=Milano,")},
        {ditta, {}, pagina + QStringLiteral("&q=Via+Po+2,10100,Torino,TO,")},
        {{}, {}, {}},
    };
    for (const auto &p : percorsi)
        EXPECT_EQ(Contatti::GetStringGoogleMapPercorso(p.da, p.a), p.atteso) << p.da.toStdString() << p.a.toStdString();
    // The number goes into the link as typed.
    EXPECT_EQ(Contatti::linkSkype(QStringLiteral("+39 02 123")), QStringLiteral("skype:+39 02 123?call"));
}

TEST(Contatti, PassiDelCombinatore)
{
    const int P = Contatti::Pausa;
    // The prefix goes first: "0," gives the digit 0 and a pause for its comma, then the number's
    // digits follow without the space.
    EXPECT_EQ(Contatti::passiCombinatore(QStringLiteral("0,"), QStringLiteral("02 1234567")),
              (QList<int>{0, P, 0, 2, 1, 2, 3, 4, 5, 6, 7}));
    // Plus, slash and dot yield no step of their own.
    EXPECT_EQ(Contatti::passiCombinatore(QString(), QStringLiteral("+39/02.9")), (QList<int>{3, 9, 0, 2, 9}));
    const QByteArray wav = Contatti::toneDtmf(5);
    EXPECT_TRUE(wav.startsWith("RIFF"));
    // In a WAV file bytes 4 to 7 hold a size that varies with the length, so the check resumes at
    // byte 8.
    EXPECT_EQ(wav.mid(8, 8), QByteArray("WAVEfmt "));
}

// Picks a command of a button's menu with the mouse and the keys, as the user does; gives up
// after a bounded time.
bool scegliContatto(QToolButton *pulsante, const QString &voce)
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
                // Set before the key is sent, so that ticks arriving while the command still runs
                // do not pick again.
                scelto = true;
                menu->setActiveAction(a);
                QTest::keyClick(menu, Qt::Key_Return);
                return;
            }
        // No entry has that name: closing the popup lets a blocked click return, and the wait at
        // the end then yields false.
        menu->close();
    });
    // The timer has to run before the click: a menu with its own event loop keeps mouseClick from
    // returning, and only a timer can act on it then.
    t.start();
    // Captures nothing, because it can fire long after this function has returned and its locals
    // are gone.
    QTimer::singleShot(20000, [] {
        if (QWidget *p = QApplication::activePopupWidget())
            p->close();
    });
    QTest::mouseClick(pulsante, Qt::LeftButton);
    return QTest::qWaitFor([&] { return scelto && !QApplication::activePopupWidget(); }, 20000);
}

// Members are destroyed in reverse order, so the window and its child widgets go before the
// captured warnings and the program folder. The raw pointers belong to the window through Qt's
// parent link and are not deleted here.
class PulsantiContatto : public testing::Test
{
protected:
    void SetUp() override
    {
        auto *l = new QVBoxLayout(&finestra);
        telefono = new QLineEdit(&finestra);
        l->addWidget(telefono);
        phone = new CommandPhone(&finestra);
        phone->TextboxTelefono = telefono;
        phone->apri = [this](const QUrl &u) {
            aperti << u.toString();
            return true;
        };
        l->addWidget(phone);
        mostra(&finestra);
    }
    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
    QWidget finestra;
    QLineEdit *telefono;
    CommandPhone *phone;
    QStringList aperti;
};

TEST_F(PulsantiContatto, SenzaNumeroAvvisa)
{
    const struct
    {
        const char *voce, *messaggio, *titolo;
    } casi[] = {
        {"mnuSkype", "Indicare il numero di telefono da chiamare con Skype.", "Metodo mnuSkype"},
        {"mnuCombinatore",
         "Indicare il numero di telefono da chiamare con il combinatore telefonico.",
         "Metodo mnuCombinatore"},
    };
    for (const auto &c : casi) {
        // Drops the warning of the previous pass, which would otherwise make the second count 2.
        avvisi.azzera();
        // The focus starts away from the number's box, so finding it there afterwards shows that
        // the command moved it.
        phone->setFocus();
        ASSERT_TRUE(scegliContatto(phone->pulsante(), QString::fromLatin1(c.voce)));
        ASSERT_EQ(avvisi.voci.size(), 1) << c.voce;
        EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromLatin1(c.messaggio));
        EXPECT_EQ(avvisi.voci.at(0).titolo, QString::fromLatin1(c.titolo));
        // The window's focus child, not hasFocus(): under load the window may not be active again yet.
        EXPECT_EQ(finestra.focusWidget(), telefono);
    }
    EXPECT_TRUE(aperti.isEmpty());
}

TEST_F(PulsantiContatto, SkypeECombinatore)
{
    telefono->setText(QStringLiteral("02 1234567"));
    ASSERT_TRUE(scegliContatto(phone->pulsante(), QStringLiteral("mnuSkype")));
    EXPECT_EQ(aperti, QStringList{QStringLiteral("skype:02 1234567?call")});

    clsIni ini;
    ini.setFileName(QDir(cartella.percorso()).filePath(QStringLiteral("Phone.ini")));
    ini.setApplicationKey(QStringLiteral("ParametriGenerali"));
    // Written before the pick, since the command takes the prefix from this file. The blanks
    // around "0," must leave no trace in the steps below.
    ASSERT_TRUE(ini.SetValue(QStringLiteral("PrefissoCentralino"), QStringLiteral(" 0, ")));
    QStringList passi;
    // Sound and waiting are both replaced, so the order of files and pauses is recorded without
    // playing or delaying anything. The result still depends on the wave file being on disk.
    phone->combinatore().suona = [&](const QString &file) {
        passi << QFileInfo(file).fileName();
        return QFile::exists(file);
    };
    phone->combinatore().attendi = [&](int ms) { passi << QString::number(ms); };
    ASSERT_TRUE(scegliContatto(phone->pulsante(), QStringLiteral("mnuCombinatore")));
    // Prefix 0 plays 0.wav, its comma waits 1000 ms, then the nine digits of the number follow.
    EXPECT_EQ(passi.join(QLatin1Char(' ')),
              QStringLiteral("0.wav 1000 0.wav 2.wav 1.wav 2.wav 3.wav 4.wav 5.wav 6.wav 7.wav"));
    EXPECT_TRUE(avvisi.voci.isEmpty());
}

TEST_F(PulsantiContatto, MappaEPercorso)
{
    QLineEdit via, cap, comune, provincia, nazione;
    comune.setText(QStringLiteral("Milano"));
    // Declared after the boxes it is given, so it is destroyed before them; it also leaves its
    // parent window then, which therefore does not delete it a second time.
    CommandMappe mappe(&finestra);
    mappe.apri = [this](const QUrl &u) {
        aperti << u.toString();
        return true;
    };
    finestra.layout()->addWidget(&mappe);
    mappe.SetControlliDestinazioneFrom(&via, &cap, &comune, &provincia, &nazione);
    ASSERT_TRUE(scegliContatto(mappe.pulsante(), QStringLiteral("mnuMappa")));
    // Only the town is filled and no start is set, so the route gives the same link as the map;
    // the empty boxes add not even a comma.
    ASSERT_TRUE(scegliContatto(mappe.pulsante(), QStringLiteral("mnuPercorso")));
    mappe.IndirizzoFrom = QStringLiteral("Via+Po+2,Torino,");
    ASSERT_TRUE(scegliContatto(mappe.pulsante(), QStringLiteral("mnuPercorso")));
    EXPECT_EQ(aperti,
              (QStringList{QStringLiteral("https://maps.google.com/maps?hl=it&f=q&q=Milano,"),
                           QStringLiteral("https://maps.google.com/maps?hl=it&f=q&q=Milano,"),
                           QStringLiteral(
                               "https://maps.google.com/maps?hl=it&f=q&saddr=Via+Po+2,Torino,&daddr=Milano,")}));
}

TEST_F(PulsantiContatto, PaginaWeb)
{
    QLineEdit sito, utente, chiave;
    CommandBrowse web(&finestra);
    web.apri = [this](const QUrl &u) {
        aperti << u.toString();
        return true;
    };
    finestra.layout()->addWidget(&web);
    finestra.layout()->addWidget(&sito);
    web.TextboxIndirizzo = &sito;
    ASSERT_TRUE(scegliContatto(web.pulsante(), QStringLiteral("mnuBrowse")));
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Indicare l'indirizzo Web."));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("Metodo mnuBrowse"));
    EXPECT_EQ(finestra.focusWidget(), &sito);
    EXPECT_TRUE(aperti.isEmpty());
    sito.setText(QStringLiteral("www.example.it"));
    ASSERT_TRUE(scegliContatto(web.pulsante(), QStringLiteral("mnuBrowse")));
    EXPECT_EQ(aperti, QStringList{QStringLiteral("http://www.example.it")});

    // One script per record when a key field is bound, one for all records otherwise.
    web.NomeScript = QStringLiteral("Script Autosubmit C/");
    EXPECT_EQ(web.nomeImpostazioneScript(), QStringLiteral("Script Autosubmit C/"));
    chiave.setText(QStringLiteral("000123"));
    web.TextboxChiave1 = &chiave;
    EXPECT_EQ(web.nomeImpostazioneScript(), QStringLiteral("Script Autosubmit C/000123"));
    web.TextboxUser = &utente;
    // The bound user box yields a line even while it is empty; the bound key field adds none.
    EXPECT_EQ(web.variabiliScript(), QStringLiteral("<User> = Valore indicato nel campo nome utente\r\n"));
}

} // namespace
