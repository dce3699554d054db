/*
 * Checks the registry windows (groups, languages, nations, shipping entries, zones and customer
 * banks) by typing into them and comparing the fields, the warnings and the table rows. The usual
 * path is the same: a code and Tab bring the form to its data state, a description follows, Enter
 * saves, and the window returns to an empty code, ready for the next lookup. Rows are seeded and
 * read back by SQL, so a save is checked apart from what the window shows. The last test ties the
 * required-field rules to the text boxes that really exist in each window.
 */
#include "SupportoFinestre.h"

#include "controls/ui/StatiForm.h"
#include "core/Sessione.h"
#include "core/db/Query.h"
#include "masterdata/CampiRichiestiRegistri.h"
#include "masterdata/frmAnagraficaClienti.h"
#include "masterdata/frmBancheClienti.h"
#include "masterdata/frmGruppiCliFor.h"
#include "masterdata/frmLingue.h"
#include "masterdata/frmNazioni.h"
#include "masterdata/frmSpedizioni.h"
#include "masterdata/frmZoneSottozone.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

// Adds code entry, single-value reads and seeding by SQL to the common database fixture.
class FinestreRegistri : public FinestraDbTest
{
protected:
    // Types a code and goes on to the description with Tab.
    static void codice(QWidget *w, const char *nome, const QString &testo)
    {
        // Nothing is selected or cleared first, so the text is added to what the field already
        // holds. Callers need an empty code field, as it is after opening or after a save.
        QLineEdit *c = campo(w, nome);
        c->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(c, testo);
        QTest::keyClick(c, Qt::Key_Tab);
    }
    // Reads one column of the first matching row. `dove` must hold one `?`, to which `chiave` is
    // bound. A failed query or no match gives an invalid QVariant, which reads as an empty string
    // or 0, so a comparison with an expected value fails instead of crashing.
    QVariant valore(const QString &tabella, const QString &colonna, const QString &chiave, const QString &dove)
    {
        Query q(db);
        if (!q.esegui(QStringLiteral("SELECT \"%1\" FROM \"%2\" WHERE %3").arg(colonna, tabella, dove), {chiave})
            || !q.next())
            return {};
        return q.valore(0);
    }
    // The assertion sits in a void helper, so a failed insert is reported as fatal but leaves only
    // this function.
    void inserisci(const QString &sql, const QVariantList &valori) { ASSERT_TRUE(db.esegui(sql, valori)); }
};

// A group code is completed to six digits, saved with Enter and the window starts again.
TEST_P(FinestreRegistri, GruppoNuovoSalvatoConInvio)
{
    auto *w = apriFinestra<frmGruppiCliFor>();
    auto *cod = campo(w, "txtCodice");
    auto *des = campo(w, "txtDescrizione");
    ASSERT_TRUE(cod->hasFocus());
    codice(w, "txtCodice", QStringLiteral("12"));
    // Tab completes the code with leading zeros, "12" to "000012", and that padded form is the key
    // used in every lookup below.
    EXPECT_EQ(cod->text(), QStringLiteral("000012"));
    ASSERT_TRUE(des->hasFocus());
    // The data state together with a disabled delete marks a new code: it can be filled in, but
    // there is no row to remove.
    EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati);
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    EXPECT_EQ(des->maxLength(), 30);
    QTest::keyClicks(des, QStringLiteral("Grossisti dell'Est"));
    QTest::keyClick(des, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(valore(QStringLiteral("Gruppi cli/for"),
                     QStringLiteral("Descrizione gruppo"),
                     QStringLiteral("000012"),
                     QStringLiteral("\"Codice gruppo\" = ?"))
                  .toString(),
              QStringLiteral("Grossisti dell'Est"));
    // The save also records the workstation name in the row, not only what was typed.
    EXPECT_EQ(valore(QStringLiteral("Gruppi cli/for"),
                     QStringLiteral("ClientName"),
                     QStringLiteral("000012"),
                     QStringLiteral("\"Codice gruppo\" = ?"))
                  .toString(),
              QStringLiteral("POSTAZIONE1"));
    // The cleared, focused code field is what allows the next `codice` call to type straight away.
    EXPECT_TRUE(cod->hasFocus());
    EXPECT_TRUE(cod->text().isEmpty());

    // Found again: loaded, delete enabled.
    codice(w, "txtCodice", QStringLiteral("000012"));
    EXPECT_EQ(des->text(), QStringLiteral("Grossisti dell'Est"));
    EXPECT_TRUE(w->strumento(QStringLiteral("mnuCancella"))->isEnabled());
    // Filling the fields from the row must not count as an edit, or closing right after a lookup
    // would ask to save.
    EXPECT_FALSE(w->variato());
}

// Codes of value zero never reach the data state; an empty required field names itself.
TEST_P(FinestreRegistri, CodiciNulliEObbligatori)
{
    // A window, its code field and a text that amounts to zero once completed.
    struct Caso
    {
        const char *finestra;
        const char *codice;
        const char *testo;
    };
    for (const Caso &c : {Caso{"gruppi", "txtCodice", "000000"}, Caso{"lingue", "txtCod", "0"}}) {
        SCOPED_TRACE(c.finestra);
        // The casts give both branches the common type QWidget*, which the conditional operator
        // needs for two unrelated window classes.
        QWidget *w = QByteArray(c.finestra) == "gruppi" ? static_cast<QWidget *>(apriFinestra<frmGruppiCliFor>())
                                                        : static_cast<QWidget *>(apriFinestra<frmLingue>());
        // Clears what opening the window may have recorded, so the beep counted below comes from
        // the rejected code.
        avvisi.azzera();
        codice(w, c.codice, QString::fromLatin1(c.testo));
        // Rejection shows in three ways: the focus does not leave the code, the form stays out of
        // its data state, and there is at least one beep.
        EXPECT_TRUE(campo(w, c.codice)->hasFocus());
        EXPECT_NE(StatoForm::tag(w), StatoForm::Dati);
        EXPECT_GE(avvisi.beep_, 1);
        // Each window is destroyed before the next opens, so the focus and the keys cannot go to
        // an old one.
        delete w;
    }

    // A valid code typed into a window, and the exact text and title of the warning expected when
    // its description is left empty.
    struct Obbligo
    {
        const char *finestra;
        const char *codice;
        const char *testo;
        const char *messaggio;
        const char *titolo;
    };
    for (const Obbligo &o :
         {Obbligo{"gruppi",
                  "txtCodice",
                  "7",
                  "La descrizione gruppo e' un campo obbligatorio.",
                  "Gruppi clienti/fornitori"},
          Obbligo{"lingue", "txtCod", "3", "La Descrizione e' un campo obbligatorio.", "Lingue"},
          Obbligo{"nazioni", "txtCodiceNazione", "fr", "La Descrizione Nazione e' un campo obbligatorio.", "Nazioni"}}) {
        SCOPED_TRACE(o.finestra);
        const QByteArray f(o.finestra);
        QWidget *w = f == "gruppi"   ? static_cast<QWidget *>(apriFinestra<frmGruppiCliFor>())
                     : f == "lingue" ? static_cast<QWidget *>(apriFinestra<frmLingue>())
                                     : static_cast<QWidget *>(apriFinestra<frmNazioni>());
        // The code is accepted and Tab moves on to the description, which stays empty when Enter
        // is pressed.
        codice(w, o.codice, QString::fromLatin1(o.testo));
        avvisi.azzera();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // Fatal because the next lines read entry 0; it also ensures that the refusal is reported
        // once and not repeated.
        ASSERT_EQ(avvisi.voci.size(), 1);
        EXPECT_EQ(avvisi.voci.at(0).testo, QString::fromUtf8(o.messaggio));
        EXPECT_EQ(avvisi.voci.at(0).titolo, QString::fromUtf8(o.titolo));
        EXPECT_EQ(StatoForm::tag(w), StatoForm::Dati); // nothing lost
        delete w;
    }
    // The refused saves must leave no partial rows. The zero codes tried earlier are covered by
    // the same counts.
    EXPECT_EQ(righe(QStringLiteral("Gruppi cli/for")), 0);
    EXPECT_EQ(righe(QStringLiteral("Lingue")), 0);
    EXPECT_EQ(righe(QStringLiteral("Nazioni")), 0);
}

// The languages: one digit, notes saved trimmed, no print; previous and next in code order.
TEST_P(FinestreRegistri, LingueNoteENavigazione)
{
    // Codes 2 and 5 leave a gap for the 4 added below, so the moves must follow code order and not
    // insertion order.
    inserisci(QStringLiteral("INSERT INTO \"Lingue\" (\"Codice\", \"Descrizione\") VALUES ('2', 'Inglese'), "
                             "('5', 'Tedesco')"),
              {});
    auto *w = apriFinestra<frmLingue>();
    auto *cod = campo(w, "txtCod");
    EXPECT_EQ(cod->maxLength(), 1);
    EXPECT_FALSE(w->strumento(QStringLiteral("mnuStampa"))->isVisible());
    codice(w, "txtCod", QStringLiteral("4"));
    QTest::keyClicks(campo(w, "txtDes"), QStringLiteral("Francese"));
    QTest::keyClick(campo(w, "txtDes"), Qt::Key_Tab);
    // The spaces at both ends are there to be removed by the save; the one between the words must
    // remain.
    QTest::keyClicks(campo(w, "txtNote1"), QStringLiteral("  lingua ufficiale  "));
    QTest::keyClick(campo(w, "txtNote1"), Qt::Key_Return);
    EXPECT_EQ(valore(QStringLiteral("Lingue"),
                     QStringLiteral("Note 1"),
                     QStringLiteral("4"),
                     QStringLiteral("\"Codice\" = ?"))
                  .toString(),
              QStringLiteral("lingua ufficiale"));
    // Next from an empty code shows the last; previous walks back in code order.
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    // The save emptied the code, so the move starts from no record and lands on 5, the highest of
    // 2, 4 and 5.
    EXPECT_EQ(cod->text(), QStringLiteral("5"));
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    EXPECT_EQ(cod->text(), QStringLiteral("4"));
    EXPECT_EQ(campo(w, "txtDes")->text(), QStringLiteral("Francese"));
    // The first of these two steps goes from 4 to 2; the second finds nothing lower.
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger();
    w->strumento(QStringLiteral("mnuPrecedente"))->trigger(); // before the first: a beep, and it stays
    EXPECT_EQ(cod->text(), QStringLiteral("2"));
    EXPECT_GE(avvisi.beep_, 1);
}

// Nations: upper-case code, UIC on three digits (empty for zero), black list read as any
// non-zero value, the area saved but alone no change to ask about.
TEST_P(FinestreRegistri, NazioniCampi)
{
    // The black list flag is seeded as -1 to prove that it is read as true without being 1.
    inserisci(QStringLiteral("INSERT INTO \"Nazioni\" (\"Codice Nazione\", \"Descrizione Nazione\", \"Area Nazione\", "
                             "\"Nazione Black List\") VALUES ('CH', 'Svizzera', 2, ?)"),
              {-1});
    auto *w = apriFinestra<frmNazioni>();
    codice(w, "txtCodiceNazione", QStringLiteral("ch"));
    EXPECT_EQ(campo(w, "txtCodiceNazione")->text(), QStringLiteral("CH"));
    EXPECT_TRUE(campo<QCheckBox>(w, "chkBlackList")->isChecked());
    EXPECT_EQ(campo<QComboBox>(w, "cmbArea")->currentText(), QStringLiteral("Extra-comunitaria"));
    // Changes the area from the loaded 2 to 1. `variato` must ignore it, yet the save further down
    // must still store it.
    campo<QComboBox>(w, "cmbArea")->setCurrentIndex(1);
    EXPECT_FALSE(w->variato());

    struct Caso
    {
        const char *digitato;
        const char *atteso;
    };
    auto *uic = campo(w, "txtCodiceUIC");
    // Numbers are padded to three digits, 86 to "086", while zero in any length empties the field.
    // The order matters for the last case: 5 stays in the field as "005" and is the value saved
    // afterwards.
    for (const Caso &c : {Caso{"86", "086"}, Caso{"0", ""}, Caso{"000", ""}, Caso{"5", "005"}}) {
        uic->setFocus(Qt::OtherFocusReason);
        // Replaces the result of the previous case; without it the new digits would be added to
        // "086".
        uic->selectAll();
        QTest::keyClicks(uic, QString::fromLatin1(c.digitato));
        QTest::keyClick(uic, Qt::Key_Tab);
        EXPECT_EQ(uic->text(), QString::fromLatin1(c.atteso)) << c.digitato;
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    const QString dove = QStringLiteral("\"Codice Nazione\" = ?");
    EXPECT_EQ(valore(QStringLiteral("Nazioni"), QStringLiteral("Codice UIC"), QStringLiteral("CH"), dove).toString(),
              QStringLiteral("005"));
    // The area is written although the change alone did not mark the form as changed.
    EXPECT_EQ(valore(QStringLiteral("Nazioni"), QStringLiteral("Area Nazione"), QStringLiteral("CH"), dove).toInt(), 1);
    // The flag read as -1 is written back as 1, the window's own form of true.
    EXPECT_EQ(valore(QStringLiteral("Nazioni"), QStringLiteral("Nazione Black List"), QStringLiteral("CH"), dove).toInt(),
              1);
}

// F3 on the customer's language and group fields opens the registry linked; Ritorno saves the
// new row and writes its code back.
TEST_P(FinestreRegistri, F3DalClienteERitorno)
{
    // A field of the customer window, what is typed there, the registry that F3 must open with its
    // description field, the code expected back, and the table and column where the new row is
    // looked for.
    struct Caso
    {
        const char *campoCliente;
        const char *digitato;
        const char *finestra;
        const char *descrizione;
        const char *restituito;
        const char *tabella;
        const char *colonna;
    };
    for (const Caso &c : {Caso{"txtLingua", "7", "frmLingue", "txtDes", "7", "Lingue", "Codice"},
                          Caso{"txtCodGruppoCliFor",
                               "44",
                               "frmGruppiCliFor",
                               "txtDescrizione",
                               "000044",
                               "Gruppi cli/for",
                               "Codice gruppo"}}) {
        SCOPED_TRACE(c.finestra);
        auto *cliente = apriFinestra<frmAnagraficaClienti>();
        // A customer code is entered first, so that the window moves on to the fields where F3 is
        // used.
        codice(cliente, "txtCodiceCliente", QStringLiteral("1"));
        auto *f = campo(cliente, c.campoCliente);
        f->setFocus(Qt::OtherFocusReason);
        QTest::keyClicks(f, QString::fromLatin1(c.digitato));
        QTest::keyClick(f, Qt::Key_F3);
        // The registry opens as a window of its own, so it is searched among the top-level widgets
        // by object name. Requiring visibility excludes a hidden one with the same name.
        QWidget *registro = nullptr;
        for (QWidget *t : QApplication::topLevelWidgets())
            if (t->objectName() == QLatin1String(c.finestra) && t->isVisible())
                registro = t;
        ASSERT_NE(registro, nullptr);
        // Ritorno closes the registry. Without this a window set to delete itself could be gone
        // when its visibility is checked and when it is deleted below.
        registro->setAttribute(Qt::WA_DeleteOnClose, false);
        ASSERT_TRUE(QTest::qWaitForWindowActive(registro) || QTest::qWaitForWindowExposed(registro));
        auto *des = campo(registro, c.descrizione);
        // The description already has the focus, so the code typed in the customer was carried
        // over and accepted without being typed again.
        ASSERT_TRUE(des->hasFocus());
        QTest::keyClicks(des, QStringLiteral("Dal cliente"));
        // Ctrl+T is the keyboard form of Ritorno: it saves, closes the registry and hands the code
        // back.
        QTest::keyClick(des, Qt::Key_T, Qt::ControlModifier);
        EXPECT_FALSE(registro->isVisible());
        // The customer receives the completed code, not the typed one: "44" comes back as
        // "000044", while the one-digit language stays "7".
        EXPECT_EQ(f->text(), QString::fromLatin1(c.restituito));
        EXPECT_EQ(righe(QString::fromUtf8(c.tabella),
                        QStringLiteral("\"%1\" = ?").arg(QString::fromUtf8(c.colonna)),
                        {QString::fromLatin1(c.restituito)}),
                  1);
        delete registro;
        cliente->close();
        delete cliente;
    }
}

// The record type is the first part of the key: one code in two types is two rows, and the
// moves run through the types, the window following the row's type.
TEST_P(FinestreRegistri, SpedizioniPerTipo)
{
    // Code 01 exists for types A and M but not for C, which leaves room for a third row with the
    // same code.
    inserisci(QStringLiteral("INSERT INTO \"Spedizioni\" (\"Tipo record\", \"Codice\", \"Descrizione\", "
                             "\"Mezzo di trasporto\") VALUES ('A', '01', 'Scatole', 0), ('M', '01', 'Corriere', 2)"),
              {});
    auto *w = apriFinestra<frmSpedizioni>();
    auto *cod = campo(w, "txtCod");
    auto *des = campo(w, "txtDes");
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Aspetto esteriore dei beni"));
    // The carrier list belongs to type M only; here the window opens on type A.
    EXPECT_FALSE(campo<QComboBox>(w, "cmbMezzo")->isVisible());
    campo<QRadioButton>(w, "optCausale")->click(); // the options take no focus: the code keeps it
    EXPECT_TRUE(cod->hasFocus());                  // the code is typed next
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Causali di trasporto"));
    EXPECT_EQ(w->TipoSped(), QStringLiteral("C"));
    codice(w, "txtCod", QStringLiteral("1"));
    EXPECT_EQ(cod->text(), QStringLiteral("01"));
    EXPECT_TRUE(des->text().isEmpty()); // "01" of another type is another row
    // The type is part of the key, so its options are locked once a code has been entered.
    EXPECT_FALSE(campo<QRadioButton>(w, "optAspetto")->isEnabled());
    QTest::keyClicks(des, QStringLiteral("Vendita"));
    QTest::keyClick(des, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    // Three rows now share code 01, one for each of A, C and M. A save keyed on the code alone
    // would have overwritten one of them.
    EXPECT_EQ(righe(QStringLiteral("Spedizioni"), QStringLiteral("\"Codice\" = '01'")), 3);
    EXPECT_EQ(righe(QStringLiteral("Spedizioni"),
                    QStringLiteral("\"Tipo record\" = 'C' AND \"Descrizione\" = 'Vendita'")),
              1);

    // From the last row of "A" (the only one) the next is "C" 01, then "M" 01 with its carrier.
    campo<QRadioButton>(w, "optAspetto")->click();
    codice(w, "txtCod", QStringLiteral("01"));
    EXPECT_EQ(des->text(), QStringLiteral("Scatole"));
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Causali di trasporto"));
    // The window has moved from A to C by itself: title and description both come from the row
    // reached.
    EXPECT_EQ(des->text(), QStringLiteral("Vendita"));
    w->strumento(QStringLiteral("mnuSuccessivo"))->trigger();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mezzi di trasporto"));
    EXPECT_TRUE(campo<QComboBox>(w, "cmbMezzo")->isVisible());
    EXPECT_EQ(campo<QComboBox>(w, "cmbMezzo")->currentText(), QStringLiteral("Vettore"));
    // Deleting one type's row leaves the other type's.
    avvisi.rispondi(Avvisi::Risposta::Si);
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    // Of the three rows with code 01 the two of types A and C remain; the window was on M when
    // delete ran.
    EXPECT_EQ(righe(QStringLiteral("Spedizioni"), QStringLiteral("\"Codice\" = '01'")), 2);
    EXPECT_EQ(righe(QStringLiteral("Spedizioni"), QStringLiteral("\"Tipo record\" = 'M'")), 0);
}

// A zone, then its subzone, in one window; a zone with subzones cannot be deleted.
TEST_P(FinestreRegistri, ZoneESottozone)
{
    // Zones and subzones share one table. A zone's own row has a single space as its subzone code,
    // and a subzone repeats the zone code with its own.
    auto *w = apriFinestra<frmZoneSottozone>();
    auto *zona = campo(w, "txtCodiceZona");
    codice(w, "txtCodiceZona", QStringLiteral("nd"));
    EXPECT_EQ(zona->text(), QStringLiteral("ND"));
    EXPECT_FALSE(campo(w, "txtCodiceSottozona")->isEnabled()); // a new zone: its subzones come later
    QTest::keyClicks(campo(w, "txtDescrizioneZona"), QStringLiteral("Nord"));
    QTest::keyClick(campo(w, "txtDescrizioneZona"), Qt::Key_Tab);
    // Tab has moved to the zone's notes, so the text goes to whichever field has the focus; the
    // row count below confirms it was stored in "Note 1".
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zona alta"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(righe(QStringLiteral("Zone Sottozone"),
                    QStringLiteral(
                        "\"Codice Zona\" = 'ND' AND \"Codice Sottozona\" = ' ' AND \"Note 1\" = 'zona alta'")),
              1);

    // Found again: on to the subzone code.
    codice(w, "txtCodiceZona", QStringLiteral("ND"));
    EXPECT_EQ(campo(w, "txtDescrizioneZona")->text(), QStringLiteral("Nord"));
    // The move to the subzone code may happen only once the event loop runs, so pending events get
    // a moment before the focus is checked.
    QTest::qWait(20);
    auto *sotto = campo(w, "txtCodiceSottozona");
    ASSERT_TRUE(sotto->hasFocus());
    QTest::keyClicks(sotto, QStringLiteral("mi"));
    QTest::keyClick(sotto, Qt::Key_Tab);
    EXPECT_EQ(sotto->text(), QStringLiteral("MI"));
    // While a subzone is being edited the zone's description is locked, so this save cannot alter
    // the zone's row.
    EXPECT_FALSE(campo(w, "txtDescrizioneZona")->isEnabled());
    QTest::keyClicks(campo(w, "txtDescrizioneSottozona"), QStringLiteral("Milano"));
    QTest::keyClick(campo(w, "txtDescrizioneSottozona"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(righe(QStringLiteral("Zone Sottozone"),
                    QStringLiteral("\"Codice Sottozona\" = 'MI' AND \"Descrizione\" = 'Milano'")),
              1);
    EXPECT_EQ(righe(QStringLiteral("Zone Sottozone"), QStringLiteral("\"Descrizione\" = 'Nord'")), 1); // untouched

    codice(w, "txtCodiceZona", QStringLiteral("ND"));
    // No answer is prepared: the refusal must come as one message, before any confirmation is
    // asked.
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Non e' possibile cancellare un zona con sottozone!"));
    // Both rows are still there, zone ND and its subzone MI.
    EXPECT_EQ(righe(QStringLiteral("Zone Sottozone")), 2);
}

// Banks: codes on five digits, a new bank's ABI is its code, a new agency's CAB its code, and a
// save of an agency with another ABI gives it to the bank and every agency.
TEST_P(FinestreRegistri, BancheEAgenzie)
{
    // As with zones, the bank's own row has a single space as agency code. Bank 00012 starts with
    // that row and one agency.
    inserisci(QStringLiteral("INSERT INTO \"Banche Clienti\" (\"Codice banca\", \"Codice Agenzia\", \"descrizione\", "
                             "\"Codice ABI\", \"Codice CAB\") VALUES ('00012', ' ', 'Banca Uno', '00012', ''), "
                             "('00012', '00001', 'Centro', '00012', '11101')"),
              {});
    auto *w = apriFinestra<frmBancheClienti>();
    codice(w, "txtCodiceBanca", QStringLiteral("0"));
    EXPECT_TRUE(campo(w, "txtCodiceBanca")->hasFocus()); // zero is no bank
    // The rejected zero is still in the field and `codice` adds to what it finds, so it is cleared
    // before the 7 is typed.
    campo(w, "txtCodiceBanca")->clear();
    codice(w, "txtCodiceBanca", QStringLiteral("7"));
    EXPECT_EQ(campo(w, "txtCodiceBanca")->text(), QStringLiteral("00007"));
    // A new bank takes its completed code as ABI, here "00007", and no agency can be entered until
    // the bank itself is saved.
    EXPECT_EQ(campo(w, "txtABI")->text(), QStringLiteral("00007"));
    EXPECT_FALSE(campo(w, "txtCodiceAgenzia")->isEnabled());
    QTest::keyClicks(campo(w, "txtDescrizioneBanca"), QStringLiteral("Banca Sette"));
    QTest::keyClick(campo(w, "txtDescrizioneBanca"), Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(righe(QStringLiteral("Banche Clienti"),
                    QStringLiteral(
                        "\"Codice banca\" = '00007' AND \"Codice Agenzia\" = ' ' AND \"Codice ABI\" = '00007'")),
              1);

    codice(w, "txtCodiceBanca", QStringLiteral("12"));
    EXPECT_EQ(campo(w, "txtDescrizioneBanca")->text(), QStringLiteral("Banca Uno"));
    // Gives the event loop time to move the focus to the agency code after an existing bank has
    // been found.
    QTest::qWait(20);
    auto *agenzia = campo(w, "txtCodiceAgenzia");
    ASSERT_TRUE(agenzia->hasFocus());
    QTest::keyClicks(agenzia, QStringLiteral("2"));
    QTest::keyClick(agenzia, Qt::Key_Tab);
    EXPECT_EQ(agenzia->text(), QStringLiteral("00002"));
    // The new agency's CAB is proposed from its completed code: "2" becomes "00002" in both
    // fields.
    EXPECT_EQ(campo(w, "txtCAB")->text(), QStringLiteral("00002"));
    QTest::keyClicks(campo(w, "txtDescrizioneAgenzia"), QStringLiteral("Stazione"));
    auto *abi = campo(w, "txtABI");
    abi->setFocus(Qt::OtherFocusReason);
    // The ABI loaded with the bank, "00012", is selected so that the new digits replace it.
    abi->selectAll();
    QTest::keyClicks(abi, QStringLiteral("03069"));
    QTest::keyClick(abi, Qt::Key_Return);
    EXPECT_TRUE(avvisi.voci.isEmpty()) << avvisi.testi().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(righe(QStringLiteral("Banche Clienti"), QStringLiteral("\"Codice banca\" = '00012'")), 3);
    // The count of 3 covers the bank's row, the existing agency 00001 and the new 00002. All must
    // carry 03069, although only the new agency was being edited.
    EXPECT_EQ(righe(QStringLiteral("Banche Clienti"),
                    QStringLiteral("\"Codice banca\" = '00012' AND \"Codice ABI\" = '03069'")),
              3);
    EXPECT_EQ(righe(QStringLiteral("Banche Clienti"),
                    QStringLiteral(
                        "\"Codice Agenzia\" = '00002' AND \"descrizione\" = 'Stazione' AND \"Codice CAB\" = '00002'")),
              1);

    // A bank with agencies stays.
    codice(w, "txtCodiceBanca", QStringLiteral("12"));
    // Keeps only what the delete reports, since exactly one message is expected.
    avvisi.azzera();
    w->strumento(QStringLiteral("mnuCancella"))->trigger();
    ASSERT_EQ(avvisi.voci.size(), 1);
    EXPECT_EQ(avvisi.voci.at(0).testo, QStringLiteral("Non e' possibile cancellare una banca con agenzie codificate!"));
    EXPECT_EQ(avvisi.voci.at(0).titolo, QStringLiteral("BANCHE CLIENTI - Cancellazione"));
    EXPECT_EQ(righe(QStringLiteral("Banche Clienti"), QStringLiteral("\"Codice banca\" = '00012'")), 3);
}

// Every field the registries' required rules name is a text box of the registry's window: a
// misnamed one would let an empty field through.
TEST_P(FinestreRegistri, CampiRichiestiNominanoCampiDellaFinestra)
{
    // Pairs each registry with a function that opens its window. The pointers to different window
    // classes convert to QWidget*, so one loop can handle them all.
    const std::vector<std::pair<Registri::Registro, std::function<QWidget *()>>> finestre{
        {Registri::Gruppi, [] { return apriFinestra<frmGruppiCliFor>(); }},
        {Registri::Lingue, [] { return apriFinestra<frmLingue>(); }},
        {Registri::Nazioni, [] { return apriFinestra<frmNazioni>(); }},
        {Registri::Spedizioni, [] { return apriFinestra<frmSpedizioni>(); }},
        {Registri::Zone, [] { return apriFinestra<frmZoneSottozone>(); }},
        {Registri::Banche, [] { return apriFinestra<frmBancheClienti>(); }},
    };
    for (const auto &[registro, crea] : finestre) {
        // Owns the window for one turn of the loop, so it is destroyed before the next one opens.
        std::unique_ptr<QWidget> w(crea());
        const QList<CampoRichiesto> regole = Registri::richiesti(registro);
        // An empty rule list would make the loop below pass without checking anything.
        EXPECT_FALSE(regole.isEmpty()) << w->objectName().toStdString();
        // The search asks for a QLineEdit with that exact object name, so a misspelt name fails,
        // and so does one that belongs to another kind of control such as a combo box.
        for (const CampoRichiesto &r : regole)
            EXPECT_NE(w->findChild<QLineEdit *>(r.campo), nullptr)
                << w->objectName().toStdString() << " " << r.campo.toStdString();
    }
}

CORVELLA_SU_ENTRAMBI_I_MOTORI(FinestreRegistri);

} // namespace
