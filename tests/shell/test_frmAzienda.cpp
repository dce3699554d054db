/*
 * Checks saving and reading the company record, first through Azienda and then through its window
 * frmAzienda, against the two tables that hold it. AziendaTest supplies the database and a reader
 * of single stored values; frmAziendaTest builds on it and drives the controls with keys, mouse
 * and wheel. Results are then read back from the tables, not only from the controls. Answers to
 * questions are queued in avvisi before the action that asks them, and its list of messages shows
 * what the user would have been told. VerificaFE stands apart and runs the e-invoice checks over a
 * table of cases without a database.
 */
#include "core/FunzioniCampo.h"
#include "core/Programmi.h"
#include "core/Sessione.h"
#include "core/db/DialettoSql.h"
#include "core/db/Query.h"
#include "core/db/Schema.h"
#include "core/RecordCondivisi.h"
#include "shell/Azienda.h"
#include "shell/frmAzienda.h"
#include "support/SessioneDbTest.h"
#include "support/Finestre.h"
#include "support/Righe.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QUrl>
#include <QWheelEvent>

namespace {

// The fixture's company opened as the session's, as the window expects.
class AziendaTest : public SessioneDbTest
{
protected:
    // The base runs first, then consegna goes back to its default. The session is reached through
    // a static accessor, so a value set in one test could otherwise still be there in the next.
    void SetUp() override
    {
        SessioneDbTest::SetUp();
        Sessione::corrente().consegna = {};
    }
    // Reads one column of the first row returned. There is no ORDER BY, so the answer is definite
    // only while the table holds a single row. When the query fails or the table is empty it
    // returns a marker text instead of a null value, so a check with isNull() fails on an absent
    // row rather than passing by accident.
    QVariant valore(const QString &tabella, const QString &colonna)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\"").arg(colonna, tabella), {}) || !q.next())
            return QStringLiteral("<nessuna riga>");
        return q.valore(0);
    }
    static QString coge() { return QStringLiteral("Tabella Azienda Coge"); }
    static QString azienda() { return QStringLiteral("Tabella Azienda"); }
};

// Both tables start empty: the first save adds their row, the next one changes that row;
// an empty birth date is Null.
TEST_P(AziendaTest, PrimoSalvataggioAggiungeLaRigaPoiLaModifica)
{
    // Only this table is cleared here. That the other one has no row either is shown by the empty
    // map Localizza_Record_Coge returns below.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    Azienda a(db);
    // One token serves all the calls. The second save of the company row finds the stamp of the
    // same token, so it raises no question, which the empty message list at the end confirms.
    const qint32 token = NuovoTokenFinestra(db);
    EXPECT_TRUE(a.Localizza_Record(token).isEmpty());
    EXPECT_TRUE(a.Localizza_Record_Coge(token).isEmpty());
    QVariantMap v{{QStringLiteral("Ragione Sociale"), QStringLiteral("Rossi S.r.l.")},
                  {QStringLiteral("Capitale Sociale"), 10000.5},
                  {QStringLiteral("IndTipoSoggettoFE"), 2}};
    QVariantMap c{{QStringLiteral("Sesso"), QStringLiteral("0")}, {QStringLiteral("DataDiNascita"), QVariant()}};
    EXPECT_EQ(a.Salva_Record(v, token), Azienda::Esito::Salvato);
    EXPECT_EQ(a.Salva_Record_Coge(c, token), Azienda::Esito::Salvato);
    // Only the name changes in the map and the token stays the same. The row count of 1 further
    // down then tells an update from a second insertion.
    v[QStringLiteral("Ragione Sociale")] = QStringLiteral("Rossi S.p.A.");
    EXPECT_EQ(a.Salva_Record(v, token), Azienda::Esito::Salvato);
    EXPECT_EQ(contaRighe(db, azienda()), 1);
    EXPECT_EQ(contaRighe(db, coge()), 1);
    const QVariantMap letta = a.Localizza_Record(token);
    EXPECT_EQ(letta.value(QStringLiteral("Ragione Sociale")).toString(), QStringLiteral("Rossi S.p.A."));
    EXPECT_DOUBLE_EQ(letta.value(QStringLiteral("Capitale Sociale")).toDouble(), 10000.5);
    EXPECT_EQ(letta.value(QStringLiteral("IndTipoSoggettoFE")).toInt(), 2);
    // Null is checked on the stored value itself, because an empty text would also read as an
    // empty date.
    EXPECT_TRUE(valore(coge(), QStringLiteral("DataDiNascita")).isNull());
    EXPECT_EQ(valore(coge(), QStringLiteral("Sesso")).toString(), QStringLiteral("0"));
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// A row stamped by another window since this one read it: the user is asked; No keeps the
// other's data, Yes overwrites it.
TEST_P(AziendaTest, RigaVariataDaAltriChiedePrimaDiSovrascrivere)
{
    // This instance saves without loading first; its own save is what ties the row to the token
    // mio.
    Azienda a(db);
    const qint32 mio = NuovoTokenFinestra(db);
    ASSERT_EQ(a.Salva_Record({{QStringLiteral("Ragione Sociale"), QStringLiteral("Prima")}}, mio),
              Azienda::Esito::Salvato);
    Azienda altra(db);
    // The other window meets a row stamped with mio, so it is asked as well. Its Yes must be
    // queued before the call, as the question comes up inside Salva_Record.
    avvisi.rispondi(Avvisi::Risposta::Si);
    ASSERT_EQ(altra.Salva_Record({{QStringLiteral("Ragione Sociale"), QStringLiteral("Altra")}}, NuovoTokenFinestra(db)),
              Azienda::Esito::Salvato);
    // After No the result is Rinunciato and the stored name remains "Altra". The refusal does not
    // make the row count as read again: the next save with the same token asks once more, and only
    // that Yes writes "Mia".
    avvisi.rispondi(Avvisi::Risposta::No);
    EXPECT_EQ(a.Salva_Record({{QStringLiteral("Ragione Sociale"), QStringLiteral("Mia")}}, mio),
              Azienda::Esito::Rinunciato);
    EXPECT_EQ(valore(azienda(), QStringLiteral("Ragione Sociale")).toString(), QStringLiteral("Altra"));
    avvisi.rispondi(Avvisi::Risposta::Si);
    EXPECT_EQ(a.Salva_Record({{QStringLiteral("Ragione Sociale"), QStringLiteral("Mia")}}, mio),
              Azienda::Esito::Salvato);
    EXPECT_EQ(valore(azienda(), QStringLiteral("Ragione Sociale")).toString(), QStringLiteral("Mia"));
    // One question for the other window's save, one answered No and one answered Yes make 3; the
    // very first save asked nothing.
    EXPECT_EQ(avvisi.voci.size(), 3);
}

// One row of the e-invoice check table: the input given to verificaDatiFE and the first complaint
// expected from it. The texts are UTF-8 literals, converted with fromUtf8 because the messages
// contain accented letters.
struct CasoFE
{
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only, as GoogleTest requires.
    const char *nome;
    int tipo;
    const char *sdi;
    const char *pec;
    const char *messaggio; // empty: accepted
    // Object name of the control the complaint refers to; empty when the case is accepted.
    const char *campo;
};

// Derives straight from TestWithParam: verificaDatiFE is static and takes all it needs as
// arguments, so no database has to be opened for each case.
class VerificaFE : public testing::TestWithParam<CasoFE>
{};

TEST_P(VerificaFE, PrimaMancanza)
{
    const CasoFE &c = GetParam();
    const auto m = Azienda::verificaDatiFE(c.tipo, QString::fromUtf8(c.sdi), QString::fromUtf8(c.pec));
    // An empty expected message marks an accepted case. The text streamed after EXPECT_FALSE is
    // evaluated only when the check fails, that is when m holds a value, so reading m there is
    // valid.
    if (!*c.messaggio) {
        EXPECT_FALSE(m.has_value()) << m->messaggio.toStdString();
        return;
    }
    // ASSERT and not EXPECT, since the lines below read through the optional and must not run when
    // it is empty.
    ASSERT_TRUE(m.has_value());
    EXPECT_EQ(m->messaggio, QString::fromUtf8(c.messaggio));
    EXPECT_EQ(m->titolo, QStringLiteral("Verifica dati per fatture elettroniche"));
    EXPECT_EQ(m->campo, QString::fromUtf8(c.campo));
}

// The rows also fix how input is normalised. A code of two spaces counts as absent, and " ABC1234
// ", nine characters with its spaces, passes as seven. Seven lower-case x are refused like
// upper-case ones. Type 1 wants six characters and type 2 seven. Type 3 with a good code still
// needs a PEC, and a single space is not one. Type 4 is accepted with both fields empty, while
// type 0 is refused even with both filled.
INSTANTIATE_TEST_SUITE_P(
    Casi,
    VerificaFE,
    testing::Values(
        CasoFE{"NonDefinito",
               0,
               "ABCDEFG",
               "a@b.it",
               "Indicare la tipologia di soggetto per la fatturazione elettronica",
               "cmbTipoSoggettoFE"},
        CasoFE{"EnteSenzaCodice", 1, "  ", "", "Il codice SDI è un campo obbligatorio", "txtCodiceUnivocoFE"},
        CasoFE{"EnteCodiceDiSette",
               1,
               "ABCDEFG",
               "",
               "Il codice SDI per gli Enti Pubblici deve essere di 6 caratteri di lunghezza",
               "txtCodiceUnivocoFE"},
        CasoFE{"EnteCodiceDiSei", 1, "UFABCD", "", "", ""},
        CasoFE{"PrivatoSenzaCodice", 2, "", "", "Il codice SDI è un campo obbligatorio", "txtCodiceUnivocoFE"},
        CasoFE{"PrivatoCodiceDiSei",
               2,
               "ABCDEF",
               "",
               "Il codice SDI per i soggetti privati deve essere di 7 caratteri di lunghezza",
               "txtCodiceUnivocoFE"},
        CasoFE{"PrivatoXMinuscole",
               2,
               "xxxxxxx",
               "",
               "Per i soggetti italiani non si deve utilizzare il codice univoco 'XXXXXXX'",
               "txtCodiceUnivocoFE"},
        CasoFE{"PrivatoCodiceConSpazi", 2, " ABC1234 ", "", "", ""},
        CasoFE{"PecConCodiceSenzaPec", 3, "ABC1234", " ", "La PEC è un campo obbligatorio", "txtPEC"},
        CasoFE{"Esonerato", 4, "", "", "", ""}),
    [](const testing::TestParamInfo<CasoFE> &i) { return std::string(i.param.nome); });

// Adds the window to the company fixture. The helpers keep the tests at the level of what a user
// does, and the inherited valore reads back what was stored.
class frmAziendaTest : public AziendaTest
{
protected:
    // The leading :: is needed: inside the class the name apri finds this member, which would hide
    // the shared function template.
    std::unique_ptr<frmAzienda> apri() { return ::apri<frmAzienda>(); }
    // Finds a control by object name. Line edits are the default type because most of the fields
    // used here are; lists, buttons and radio buttons name theirs. The window keeps ownership of
    // the control returned.
    template<class T = QLineEdit>
    static T *c(const std::unique_ptr<frmAzienda> &f, const char *nome)
    {
        return campo<T>(f.get(), nome);
    }
    // Types as a user would, so the edit signals and the focus changes of the window take part,
    // which setText alone would not bring about.
    static void scrivi(QWidget *w, const QString &testo)
    {
        w->setFocus();
        // Selecting everything makes the first key replace the old text. With an empty testo no
        // key is sent, so the old text is selected but stays; emptying a field needs clear().
        if (auto *l = qobject_cast<QLineEdit *>(w))
            l->selectAll();
        QTest::keyClicks(w, testo);
    }
};

// Typed data reach both tables: lists give their codes, the SDI code is upper-cased, an
// empty birth date is Null; Enter saves and the window stays open.
TEST_P(frmAziendaTest, InvioSalvaLeDueTabelle)
{
    // The window opens on data with no unknown codes to replace; from here on, each change comes
    // from the test.
    auto f = apri();
    scrivi(c(f, "txtRagioneSociale"), QStringLiteral("Bianchi Utensili S.r.l."));
    scrivi(c(f, "txtDatiFiscali1"), QStringLiteral("Commercio utensili"));
    auto *tipo = c<QComboBox>(f, "cmbTipoSoggettoFE");
    tipo->setFocus();
    // Entry 2 is the type stored as 2. Choosing it is what the next check relies on, as the SDI
    // field is enabled for this type and disabled for type 4.
    tipo->setCurrentIndex(2);
    auto *sdi = c(f, "txtCodiceUnivocoFE");
    EXPECT_TRUE(sdi->isEnabled());
    // Seven characters, as type 2 requires; typed in lower case, they are expected back from the
    // table as "ABC1234".
    scrivi(sdi, QStringLiteral("abc1234"));
    // The lists are saved by code, not by position or text: entry 2 here gives "02", entry 19 of
    // the tax regimes gives "RF19" and entry 1 of the state gives "1".
    c<QComboBox>(f, "cmbNaturaGiuridica")->setCurrentIndex(2);
    c<QComboBox>(f, "cmbRegimeFiscale")->setCurrentIndex(19);
    c<QComboBox>(f, "cmbStato")->setCurrentIndex(1);
    EXPECT_TRUE(f->DatiModificati());
    sdi->setFocus();
    // Return goes to a line edit, not to a button, so this covers saving from inside a field.
    QTest::keyClick(sdi, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_TRUE(f->isVisible());
    // A successful save must also clear the modified state; otherwise closing the window would ask
    // again about data already stored.
    EXPECT_FALSE(f->DatiModificati());
    EXPECT_EQ(valore(azienda(), QStringLiteral("Ragione Sociale")).toString(),
              QStringLiteral("Bianchi Utensili S.r.l."));
    EXPECT_EQ(valore(azienda(), QStringLiteral("Attività Esercitata")).toString(), QStringLiteral("Commercio utensili"));
    EXPECT_EQ(valore(azienda(), QStringLiteral("CodiceUnivocoFE")).toString(), QStringLiteral("ABC1234"));
    EXPECT_EQ(valore(azienda(), QStringLiteral("IndTipoSoggettoFE")).toInt(), 2);
    EXPECT_EQ(valore(coge(), QStringLiteral("NaturaGiuridica")).toString(), QStringLiteral("02"));
    EXPECT_EQ(valore(coge(), QStringLiteral("RegimeFiscaleFattPA")).toString(), QStringLiteral("RF19"));
    EXPECT_EQ(valore(coge(), QStringLiteral("StatoSocieta")).toString(), QStringLiteral("1"));
    // The test touched none of the controls behind the next three columns, so these are the values
    // the window writes by itself: "0", "0" and, for the sex, "1".
    EXPECT_EQ(valore(coge(), QStringLiteral("SituazioneSocieta")).toString(), QStringLiteral("0"));
    EXPECT_EQ(valore(coge(), QStringLiteral("IndPersonaFisica")).toString(), QStringLiteral("0"));
    EXPECT_EQ(valore(coge(), QStringLiteral("Sesso")).toString(), QStringLiteral("1"));
    EXPECT_TRUE(valore(coge(), QStringLiteral("DataDiNascita")).isNull());
}

// Stored codes that match no entry show the first one and are saved as it; a Null sex shows
// M; a company keeps the natural-person fields disabled, with their contents saved.
TEST_P(frmAziendaTest, CodiciSconosciutiMostranoLaPrimaVoce)
{
    // Both rows are put in place before the window opens, because it reads them on opening.
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda Coge\"")));
    ASSERT_TRUE(inserisciRiga(db,
                              coge(),
                              {{QStringLiteral("IndPersonaFisica"), QStringLiteral("0")},
                               {QStringLiteral("Nome"), QStringLiteral("Mario")},
                               {QStringLiteral("NaturaGiuridica"), QStringLiteral("ZZ")},
                               {QStringLiteral("RegimeFiscaleFattPA"), QStringLiteral("rf99")},
                               {QStringLiteral("Sesso"), QVariant()},
                               {QStringLiteral("DataDiNascita"), QDate(1970, 5, 31)}}));
    ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"Tabella Azienda\"")));
    ASSERT_TRUE(inserisciRiga(db,
                              azienda(),
                              {{QStringLiteral("Ragione Sociale"), QStringLiteral("Verdi")},
                               {QStringLiteral("IndTipoSoggettoFE"), 4}}));
    auto f = apri();
    EXPECT_EQ(c<QComboBox>(f, "cmbNaturaGiuridica")->currentText(), QStringLiteral("00 - Non definito"));
    EXPECT_EQ(c<QComboBox>(f, "cmbRegimeFiscale")->currentText(), QStringLiteral("RF00 - Non definito"));
    EXPECT_TRUE(c<QRadioButton>(f, "optM")->isChecked());
    // Disabled because IndPersonaFisica is "0"; the SDI field below is disabled because the
    // subject type is 4. Neither state may lose the stored content, as the check on "Mario" shows
    // after the save.
    EXPECT_FALSE(c(f, "txtNome")->isEnabled());
    EXPECT_FALSE(c(f, "txtCodiceUnivocoFE")->isEnabled());
    // Showing the first entry in place of an unknown code is not a change by the user, so closing
    // now would not ask to save.
    EXPECT_FALSE(f->DatiModificati());
    // Ok() writes even though nothing counts as modified, and this is when the unknown codes are
    // replaced: "ZZ" becomes "00" and "rf99" becomes "RF00".
    ASSERT_TRUE(f->Ok());
    EXPECT_EQ(valore(coge(), QStringLiteral("NaturaGiuridica")).toString(), QStringLiteral("00"));
    EXPECT_EQ(valore(coge(), QStringLiteral("RegimeFiscaleFattPA")).toString(), QStringLiteral("RF00"));
    EXPECT_EQ(valore(coge(), QStringLiteral("Nome")).toString(), QStringLiteral("Mario"));
    // The date is read by column name through data() and compared as a date; the raw value is
    // printed only if the check fails.
    Query q(db);
    ASSERT_TRUE(q.esegui(QStringLiteral("SELECT \"DataDiNascita\" FROM \"Tabella Azienda Coge\""), {}) && q.next());
    EXPECT_EQ(q.data(QStringLiteral("DataDiNascita")).date(), QDate(1970, 5, 31))
        << q.valore(0).toString().toStdString();
}

// A nation code not in the archive keeps the focus; closing with changes and answering Yes
// with an empty company name keeps the window open on that field.
TEST_P(frmAziendaTest, NazioneSconosciutaEChiusuraSenzaRagioneSociale)
{
    // One known nation, so that "zz" fails the lookup and "it" succeeds.
    ASSERT_TRUE(inserisciRiga(db,
                              QStringLiteral("Nazioni"),
                              {{QStringLiteral("Codice Nazione"), QStringLiteral("IT")},
                               {QStringLiteral("Descrizione Nazione"), QStringLiteral("Italia")}}));
    auto f = apri();
    auto *nazione = c(f, "txtCodiceNazione");
    scrivi(nazione, QStringLiteral("zz"));
    QTest::keyClick(nazione, Qt::Key_Tab);
    // Stops the test if the count differs, because the next lines index the first message.
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci[0].testo, QStringLiteral("Codice nazione non in archivio."));
    EXPECT_EQ(avvisi.voci[0].titolo, QStringLiteral("Anagrafica azienda - Codice nazione"));
    EXPECT_EQ(QApplication::focusWidget(), nazione);
    // The focus is still here after the refusal and the old text gets selected, so "it" replaces
    // "zz". The lookup accepts lower case for the stored "IT".
    scrivi(nazione, QStringLiteral("it"));
    QTest::keyClick(nazione, Qt::Key_Tab);
    EXPECT_EQ(c(f, "txtDescrizioneNazione")->text(), QStringLiteral("Italia"));

    // Drops the message about the nation, so that the list compared below holds just the two
    // raised by closing.
    avvisi.azzera();
    scrivi(c(f, "txtRagioneSociale"), QString());
    // scrivi with an empty text only focuses and selects, so the field is emptied here.
    c(f, "txtRagioneSociale")->clear();
    avvisi.rispondi(Avvisi::Risposta::Si);
    // The Yes queued above starts a save, the empty name stops it, and the close is refused: the
    // window stays visible with the focus on the name.
    f->close();
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(avvisi.testi(),
              QStringList({QStringLiteral("I dati sono stati modificati.\nVuoi salvare?"),
                           QStringLiteral("Campo obbligatorio o Valore errato.")}));
    EXPECT_EQ(QApplication::focusWidget(), c(f, "txtRagioneSociale"));
}

// The mail button hands the desktop the typed address as the link's only part: a "?" in it adds
// no header to the message.
TEST_P(frmAziendaTest, PostaAllIndirizzoScritto)
{
    QList<QUrl> aperti;
    // Takes the place of the desktop's opener and records the link. Returning true reports the
    // document as opened, so the window has no failure to tell.
    impostaApritoreDocumenti([&](const QUrl &u) {
        aperti.append(u);
        return true;
    });
    auto f = apri();
    scrivi(c(f, "txtEmail"), QStringLiteral("info@esempio.it?bcc=altro@esempio.it"));
    QTest::mouseClick(c<QAbstractButton>(f, "cmdEmail"), Qt::LeftButton);
    // Removed before the first assertion that can end the test, because the lambda refers to the
    // local list and must not outlive it.
    impostaApritoreDocumenti({});
    ASSERT_EQ(aperti.size(), 1);
    EXPECT_EQ(aperti.at(0).scheme(), QStringLiteral("mailto"));
    // path() gives the decoded text, so the whole typed address comes back, question mark
    // included. Had the mark been left bare in the link, the part after it would have become the
    // query.
    EXPECT_EQ(aperti.at(0).path(), QStringLiteral("info@esempio.it?bcc=altro@esempio.it"));
    EXPECT_FALSE(aperti.at(0).hasQuery());
}

// In the main window's area Esc closes the window with its frame; the focus starts on the name.
TEST_P(frmAziendaTest, EscChiudeAncheLaCornice)
{
    QMdiArea area;
    // Created with new because addSubWindow hands the widget to its frame, which the area then
    // owns; a unique_ptr would delete it a second time.
    auto *f = new frmAzienda;
    // A guarded pointer, as closing may delete the frame. It then turns null, and the check after
    // Esc accepts either a deleted frame or a hidden one.
    QPointer<QMdiSubWindow> sotto = area.addSubWindow(f);
    area.show();
    sotto->show();
    // The area must be on screen before the focus is examined.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    auto *nome = f->findChild<QLineEdit *>(QStringLiteral("txtRagioneSociale"));
    EXPECT_TRUE(nome->hasFocus());
    QTest::keyClick(nome, Qt::Key_Escape);
    EXPECT_TRUE(!sotto || !sotto->isVisible());
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
}

// The wheel turned over a list the user is not in scrolls past it: "Stato" keeps its value and
// the record stays unchanged; in the list, the wheel moves it.
TEST_P(frmAziendaTest, RotellaCambiaUnaListaSoloColFuoco)
{
    auto f = apri();
    auto *stato = c<QComboBox>(f, "cmbStato");
    auto *nome = c(f, "txtRagioneSociale");
    nome->setFocus();
    // The starting entry is read, not assumed; it must have another after it for the last check to
    // hold.
    const int prima = stato->currentIndex();
    // Sends one notch of the wheel to the middle of a widget. 120 units are one step and the minus
    // sign turns towards the user, which moves a list to its next entry. sendEvent delivers at
    // once and takes no ownership, so the event can live on the stack.
    auto rotella = [](QWidget *w) {
        const QPointF centro(w->width() / 2.0, w->height() / 2.0);
        QWheelEvent e(centro,
                      w->mapToGlobal(centro),
                      QPoint(),
                      QPoint(0, -120),
                      Qt::NoButton,
                      Qt::NoModifier,
                      Qt::NoScrollPhase,
                      false);
        QApplication::sendEvent(w, &e);
    };
    rotella(stato);
    EXPECT_EQ(stato->currentIndex(), prima);
    EXPECT_EQ(QApplication::focusWidget(), nome);
    EXPECT_FALSE(f->DatiModificati());
    // A real wheel would give the list the focus before turning it.
    EXPECT_NE(stato->focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);

    // The same turn on the same list, with the focus as the only difference, now moves it by
    // exactly one entry.
    stato->setFocus();
    rotella(stato);
    EXPECT_EQ(stato->currentIndex(), prima + 1);
}

// The company record with every text of its two tables at its column's full width: shown and
// saved with Enter, both rows read the same (no box cuts a stored value, "46.69.91" stays whole).
TEST_P(frmAziendaTest, TestiAllaLarghezzaDellaColonnaRestanoInteri)
{
    // Text of n characters counting 1 to 9 over and over: 11 gives "12345678912". Any cut or shift
    // shows in the comparison, and digits are left alone by fields that change the case.
    auto pieno = [](int n) {
        QString t;
        for (int i = 0; i < n; ++i)
            t += QChar(u'1' + i % 9);
        return t;
    };
    // Remembers which columns of a table were filled, so that the row is read back over the same
    // columns in the same order.
    struct Tab
    {
        QString nome;
        QStringList colonne;
    };
    QList<Tab> tabelle;
    for (const QString &nome : {azienda(), coge()}) {
        // The columns come from the program's schema, so one added there is covered without
        // touching this test.
        const Tabella *t = Schema::programma().tabella(nome);
        ASSERT_NE(t, nullptr);
        Tab tab{nome, {}};
        QList<std::pair<QString, QVariant>> riga;
        for (const Colonna &c : t->colonne)
            // The record stamp is the program's own: it changes on load by design.
            if (c.tipo == TipoColonna::Testo && c.dimensione > 0 && c.nome != QLatin1String("ClientName")) {
                tab.colonne << c.nome;
                riga.append({c.nome, pieno(c.dimensione)});
            }
        // The old row goes first: leggi takes only the first row, and it has to be the one filled
        // here.
        ASSERT_TRUE(db.esegui(QStringLiteral("DELETE FROM \"%1\"").arg(nome)));
        ASSERT_TRUE(inserisciRiga(db, nome, riga));
        tabelle << tab;
    }
    // A private subject: its seven-character SDI code passes the e-invoice checks.
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda\" SET \"IndTipoSoggettoFE\" = 2")));
    // A tax regime from its list, at the column's width (one outside it shows the first entry).
    ASSERT_TRUE(db.esegui(QStringLiteral("UPDATE \"Tabella Azienda Coge\" SET \"RegimeFiscaleFattPA\" = 'RF01'")));
    // Returns the row as "column=value" entries, so a difference names its column. It checks with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    auto leggi = [&](const Tab &t) {
        QStringList elenco;
        for (const QString &c : t.colonne)
            elenco << DialettoSql::id(c);
        QStringList out;
        Query q(db);
        EXPECT_TRUE(q.esegui(QStringLiteral("SELECT %1 FROM \"%2\"").arg(elenco.join(u','), t.nome), {}));
        if (q.next())
            for (int i = 0; i < t.colonne.size(); ++i)
                out << t.colonne.at(i) + u'=' + q.valore(i).toString();
        return out;
    };
    // Taken after the two updates above and before the window opens, so that whatever differs
    // later was caused by the window.
    const QStringList primaAzienda = leggi(tabelle.at(0));
    const QStringList primaCoge = leggi(tabelle.at(1));

    auto f = apri();
    auto *ragione = c(f, "txtRagioneSociale");
    ragione->setFocus();
    QTest::keyClick(ragione, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(u'|').toStdString();
    EXPECT_EQ(leggi(tabelle.at(0)).join(u'|').toStdString(), primaAzienda.join(u'|').toStdString());
    EXPECT_EQ(leggi(tabelle.at(1)).join(u'|').toStdString(), primaCoge.join(u'|').toStdString());
    // The stamp left out of the comparison is checked by itself: it must carry this workstation's
    // name, not a filler text.
    EXPECT_EQ(valore(azienda(), QStringLiteral("ClientName")).toString(), QStringLiteral("POSTAZIONE1"));
}

// Tests written for AziendaTest are not inherited by frmAziendaTest in GoogleTest, so each suite
// is instantiated by itself.
CORVELLA_SU_ENTRAMBI_I_MOTORI(AziendaTest);
CORVELLA_SU_ENTRAMBI_I_MOTORI(frmAziendaTest);

} // namespace
