#include "core/AziendaAttiva.h"
#include "core/Sessione.h"
#include "core/TestoAnsi.h"
#include "shell/ConversioneArchivi.h"
#include "shell/frmCorvella.h"
#include "support/AttesaModale.h"
#include "support/DbTest.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

QByteArray leggi(const QString& percorso)
{
    QFile f(percorso);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class frmCorvellaTest : public testing::Test
{
protected:
    void SetUp() override { Sessione::corrente().azzeraAzienda(); }
    void TearDown() override
    {
        Sessione::corrente().database().chiudi();
        Sessione::corrente().azzeraAzienda();
    }

    QString p(const QString& nome) const { return cartella.percorso() + u'/' + nome; }

    // The sample company has no users yet: the login accepts "Supervisore" as it is.
    void accedi()
    {
        quandoAppare(&contesto, QStringLiteral("frmAccesso"), [](QWidget* w) {
            QTest::keyClick(w->findChild<QLineEdit*>(QStringLiteral("txtPwd")), Qt::Key_Return);
        });
    }

    CartellaProgramma cartella;
    AvvisiScriptati avvisi;
    QObject contesto;
};

TEST_F(frmCorvellaTest, PrimoAvvioInstallaLEsempioSceltaDimEProssimoAvvioDiretto)
{
    QStringList righeElenco;
    {
        frmCorvella f;
        quandoAppare(&contesto, QStringLiteral("frmGestioneAziende"), [&](QWidget* g) {
            auto* lista = g->findChild<QListWidget*>(QStringLiteral("lstAziende"));
            for (int i = 0; i < lista->count(); ++i)
                righeElenco << lista->item(i)->text();
            QTest::keyClick(lista, Qt::Key_Home);
            QTest::keyClick(lista, Qt::Key_Return);
        });
        accedi();
        ASSERT_TRUE(f.avvia());
        EXPECT_EQ(righeElenco, QStringList{QStringLiteral("DIM - Dimostrativa Forniture Tecniche S.r.l.")});
        EXPECT_TRUE(QFile::exists(p(QStringLiteral("ARCHIVI/DIMARCHI.MDB"))));
        EXPECT_TRUE(QFile::exists(p(QStringLiteral("D_AZI/DIMPARAM.INI"))));
        EXPECT_EQ(f.testoBarraStato(), QStringLiteral("Pronto"));
        EXPECT_EQ(f.findChild<QLabel*>(QStringLiteral("lblAzienda"))->text(), QStringLiteral("DIM"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Corvella"));
        EXPECT_TRUE(Sessione::corrente().database().aperto());
        EXPECT_EQ(Sessione::corrente().DecimaliImporti, 2);
        EXPECT_EQ(Sessione::corrente().SimboloValutaConto, QStringLiteral("EUR  "));
        // The sample company is aligned without asking and recorded as aligned.
        EXPECT_FALSE(VersioneRegistrata(Sessione::corrente().PathDatabaseAzienda).isEmpty());
        EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
        if (!qEnvironmentVariableIsEmpty("CORVELLA_SCREENSHOT"))
            f.grab().save(qEnvironmentVariable("CORVELLA_SCREENSHOT"));
        // The start-up wrote AZIATTI.INI before opening; closing rewrites it.
        QFile::remove(p(QStringLiteral("AZIATTI.INI")));
        EXPECT_TRUE(f.close());
    }
    EXPECT_EQ(leggi(p(QStringLiteral("AZIATTI.INI"))), QByteArray("[Azienda Attiva]\r\nDIM\r\n"));
    EXPECT_FALSE(Sessione::corrente().database().aperto());

    Sessione::corrente().azzeraAzienda();
    bool gestioneAperta = false;
    quandoAppare(&contesto, QStringLiteral("frmGestioneAziende"), [&](QWidget* g) {
        gestioneAperta = true;
        g->close();
    }, 20);
    frmCorvella secondo;
    accedi();
    ASSERT_TRUE(secondo.avvia());
    EXPECT_FALSE(gestioneAperta);
    EXPECT_EQ(Sessione::corrente().CodiceAziendaAttiva, QStringLiteral("DIM"));
    EXPECT_TRUE(Sessione::corrente().database().aperto());
    EXPECT_EQ(secondo.testoBarraStato(), QStringLiteral("Pronto"));
    EXPECT_TRUE(secondo.close());
}

TEST_F(frmCorvellaTest, ParametriIlleggibiliDannoIMessaggiPoiLaGestioneAziende)
{
    QDir().mkpath(p(QStringLiteral("D_AZI")));
    QFile f(p(QStringLiteral("AZIATTI.INI")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Azienda Attiva]\r\nxyz\r\n");
    f.close();
    bool gestioneAperta = false;
    quandoAppare(&contesto, QStringLiteral("frmGestioneAziende"), [&](QWidget* g) {
        gestioneAperta = true;
        QTest::keyClick(g->findChild<QListWidget*>(QStringLiteral("lstAziende")), Qt::Key_Escape);
    });
    frmCorvella w;
    ASSERT_TRUE(w.avvia());
    EXPECT_TRUE(gestioneAperta);
    ASSERT_GE(avvisi.voci.size(), 2);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("File ") + p(QStringLiteral("D_AZI/XYZPARAM.INI"))
                                       + QStringLiteral(" non trovato."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Funzione ParametriAziendaAttiva"));
    EXPECT_EQ(avvisi.voci[1].testo, QStringLiteral("Errore durante la lettura dei parametri dell'azienda attiva,\n"
                                                   "controllare i file 'PathApplicazione + \\AZIATTI.INI'  e di \n"
                                                   "'PathApplicazione + \\D_AZI\\???PARAM.INI'."));
    EXPECT_EQ(avvisi.voci[1].titolo, QStringLiteral("Corvella"));
    EXPECT_FALSE(Sessione::corrente().database().aperto());
    EXPECT_EQ(w.testoBarraStato(), QStringLiteral("Pronto"));
}

} // namespace
