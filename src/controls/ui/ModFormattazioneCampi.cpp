/*
 * Carries out the focus, leave and key steps that the windows share for their fields. Entering a
 * field paints it with the highlight colour, may trim its text and selects it; leaving it resets
 * the colour and writes the text back trimmed or converted. Reading goes through testoCampo and
 * most writing through impostaTestoCampo, so line edits, editable combos and other controls with a
 * text property follow one path. GotFocus_SalvaValore hands the value at entry to CampoSalvato
 * under the field's object name, and CampoInvariato later compares the current text with it.
 */
#include "controls/ui/ModFormattazioneCampi.h"

#include "controls/ConversioniCampi.h"
#include "controls/EntrataNumerica.h"
#include "controls/ui/GestoreCampi.h"
#include "core/Avvisi.h"
#include "core/Impostazioni.h"
#include "core/Sessione.h"
#include "core/ricerche/CodiciAggiuntivi.h"
#include "core/ui/ControlliForm.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QTableWidget>
#include <QWidget>

namespace {

QString trimDestra(const QString &s)
{
    int n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

void scriviTesto(QWidget *campo, QLineEdit *le, const QString &t)
{
    // QLineEdit::setText drops the selection and the undo history even when the text is the same,
    // so an unchanged text is not written.
    if (le && le->text() == t)
        return;
    impostaTestoCampo(campo, t);
}

void seleziona(QLineEdit *le, bool tuttoLoSpazio = false)
{
    if (!le)
        return;
    const QString t = le->text();
    // With tuttoLoSpazio a text of blanks alone counts as empty and is not selected. This matters
    // only when entra did not trim, since either trim has already removed such blanks.
    if ((tuttoLoSpazio ? t.trimmed() : t).isEmpty())
        return;
    le->setSelection(0, int(t.size()));
}

void entra(QWidget *campo, int modoTrim) // 0 none, 1 both ends, 2 right
{
    if (!campo)
        return;
    ColoriCampo::impostaSfondo(campo, ColoriCampo::evidenziato());
    QLineEdit *le = casellaDi(campo);
    if (!le)
        return;
    // The trim comes before the selection: writing the text would clear a selection made earlier,
    // and the selected length must be that of the trimmed text.
    if (modoTrim == 1)
        scriviTesto(campo, le, le->text().trimmed());
    else if (modoTrim == 2)
        scriviTesto(campo, le, trimDestra(le->text()));
    seleziona(le, modoTrim == 0);
}

} // namespace

QString testoCampo(const QWidget *campo)
{
    if (!campo)
        return {};
    // QComboBox has no "text" property in Qt, so a plain combo falls through to the cast below,
    // while line edits and controls that declare the property are answered here.
    if (campo->metaObject()->indexOfProperty("text") >= 0)
        return campo->property("text").toString();
    if (auto *cb = qobject_cast<const QComboBox *>(campo))
        return cb->currentText();
    return {};
}

void mostraTestoIntero(QLineEdit *casella, const QString &testo)
{
    if (!casella)
        return;
    // The box's own width, kept while a longer text widens it.
    static constexpr char larghezzaPropria[] = "larghezzaPropria";
    // The property exists only while the limit is widened. With a width of 10, a text of 14 stores
    // 10 and sets the limit to 14; a following text of 12 still reads 10 as the own width; a text
    // of 6 puts the limit back to 10. The limit is set before setText, which would otherwise cut
    // the text.
    const QVariant propria = casella->property(larghezzaPropria);
    const int larghezza = propria.isValid() ? propria.toInt() : casella->maxLength();
    if (testo.size() > larghezza) {
        casella->setProperty(larghezzaPropria, larghezza);
        casella->setMaxLength(int(testo.size()));
    } else if (propria.isValid()) {
        // An invalid QVariant removes a dynamic property, so the next call reads the width from
        // maxLength again.
        casella->setProperty(larghezzaPropria, QVariant());
        casella->setMaxLength(larghezza);
    }
    casella->setText(testo);
}

void impostaTestoCampo(QWidget *campo, const QString &testo)
{
    if (!campo)
        return;
    if (auto *le = qobject_cast<QLineEdit *>(campo))
        mostraTestoIntero(le, testo);
    else if (auto *cb = qobject_cast<QComboBox *>(campo); cb && cb->isEditable()) {
        // The inner box is widened first, because setEditText writes through that same box and
        // would be cut at its old limit.
        if (cb->lineEdit())
            mostraTestoIntero(cb->lineEdit(), testo);
        cb->setEditText(testo);
    } else if (campo->metaObject()->indexOfProperty("text") >= 0)
        campo->setProperty("text", testo);
}

void GotFocus_Campo(QWidget *campo)
{
    if (qobject_cast<QCheckBox *>(campo))
        return;
    entra(campo, 1);
}

void GotFocus_CampoTrim(QWidget *campo, bool soloDestra)
{
    if (qobject_cast<QCheckBox *>(campo))
        return;
    entra(campo, soloDestra ? 2 : 1);
}

void GotFocus_TestoTrim(QWidget *campo)
{
    // Unlike GotFocus_Campo there is no check box test: whatever widget is passed gets the
    // highlight colour.
    entra(campo, 1);
}
void GotFocus_Evidenzia(QWidget *campo)
{
    entra(campo, 0);
}
void GotFocus_Evidenzia2(QWidget *campo)
{
    entra(campo, 0);
}
void GotFocus_Evidenzia3(QWidget *campo)
{
    entra(campo, 0);
}

void GotFocus_SalvaValore(QWidget *campo)
{
    entra(campo, 1);
    if (!campo)
        return;
    Sessione &s = Sessione::corrente();
    // When the flag is set, an empty text is saved in place of the field's own. Clearing the flag
    // limits this to one entry; the next one saves the trimmed text again.
    if (s.consegna.ValoreLinkRestituito) {
        s.consegna.ValoreLinkRestituito = false;
        CampoSalvato::salva(campo->objectName(), QString());
    } else {
        CampoSalvato::salva(campo->objectName(), testoCampo(campo).trimmed());
    }
}

void GotFocus_ControlloAttivo(QWidget *controllo)
{
    if (!controllo || genereControllo(controllo) != GenereControllo::Campo)
        return;
    if (!qobject_cast<QLineEdit *>(controllo) && !controllo->inherits("BoxNumerico")
        && !controllo->inherits("TextBoxDate"))
        return;
    // Only the field the focus is in: a save or a tool that moved the focus elsewhere (a refused
    // required field, key entry after a save) leaves no second yellow field behind.
    // The window's own focus, which an inactive window keeps too.
    QWidget *fuoco = controllo->window()->focusWidget();
    // In a compound control the focus sits in an inner widget, so an ancestor of the focused
    // widget counts as focused too.
    if (!fuoco || (fuoco != controllo && !controllo->isAncestorOf(fuoco)))
        return;
    ColoriCampo::impostaSfondo(controllo, ColoriCampo::evidenziato());
    seleziona(casellaDi(controllo));
}

void LostFocus_Campo(QWidget *campo, bool soloDestra)
{
    if (!campo)
        return;
    // A field disabled while it has the focus loses it and arrives here, so it must get the
    // disabled colour rather than the normal one.
    const bool abilitato = campo->isEnabled();
    ColoriCampo::impostaSfondo(campo, abilitato ? ColoriCampo::normale() : ColoriCampo::disattivato());
    if (QLineEdit *le = casellaDi(campo))
        scriviTesto(campo, le, soloDestra ? trimDestra(le->text()) : le->text().trimmed());
}

void LostFocus_Testo(QWidget *campo)
{
    if (!campo)
        return;
    ColoriCampo::impostaSfondo(campo, ColoriCampo::normale());
    if (QLineEdit *le = casellaDi(campo))
        scriviTesto(campo, le, le->text().trimmed());
}

void LostFocus_Intero(QWidget *campo)
{
    if (!campo)
        return;
    ColoriCampo::impostaSfondo(campo, ColoriCampo::normale());
    // The call below picks the overload that takes the text and changes it in place. The field is
    // written only if the text came out different.
    QString t = testoCampo(campo);
    ::LostFocus_Intero(t);
    if (t != testoCampo(campo))
        impostaTestoCampo(campo, t);
}

bool CampoInvariato(QWidget *campo)
{
    return CampoSalvato::CampoInvariato(campo ? campo->objectName() : QString(), testoCampo(campo));
}

bool LostFocus_CampoInvariato(QWidget *campo)
{
    // The trim must precede the comparison, because GotFocus_SalvaValore saved a trimmed text: "AB
    // " typed over a saved "AB" is compared as "AB".
    LostFocus_Testo(campo);
    return CampoInvariato(campo);
}

void AzzeraValoreCampoSalvato()
{
    CampoSalvato::AzzeraValoreCampoSalvato();
}

void LostFocus_Valuta(QWidget *campo)
{
    if (!campo)
        return;
    ColoriCampo::impostaSfondo(campo, ColoriCampo::normale());
    StatoCampo c;
    c.testo = testoCampo(campo);
    EntrataDecimale::LostFocus_Valuta(c);
    impostaTestoCampo(campo, c.testo);
}

void LostFocus_Quantita(QWidget *campo)
{
    if (!campo)
        return;
    StatoCampo c;
    c.testo = testoCampo(campo);
    EntrataDecimale::LostFocus_Quantita(c);
    impostaTestoCampo(campo, c.testo);
    ColoriCampo::impostaSfondo(campo, ColoriCampo::normale());
}

namespace {

// The text of an item-code box turned into its item; false for other kinds of control.
bool convertiTesto(QWidget *campo, const std::function<QString(const QString &)> &converti)
{
    auto *le = qobject_cast<QLineEdit *>(campo);
    if (!le)
        return false;
    QString t = le->text();
    // The replacement precedes the lookup, so a scanned 12'34 is searched as 12-34.
    if (LeggiRiferimento(QStringLiteral("Barcode converti apice in meno")) == QLatin1String("1"))
        t.replace(QLatin1Char('\''), QLatin1Char('-'));
    le->setText(converti(t));
    return true;
}

} // namespace

void ConvertiBarcodeCampo(QWidget *campo, const QString &tipoCliFor, const QString &codiceCliFor)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    // The result is ignored on purpose of the flow: a control that is not a line edit is not
    // converted, yet still gets the leave steps. For a line edit the trim then works on the
    // converted text.
    convertiTesto(campo,
                  [&](const QString &t) { return GetArticoloDaCodiceAggiuntivo(db, t, tipoCliFor, codiceCliFor); });
    LostFocus_Campo(campo);
}

void ConvertiBarcodeArticolo(QWidget *campo, const QString &tipoCliFor, const QString &codiceCliFor)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    convertiTesto(campo,
                  [&](const QString &t) { return GetArticoloDaCodiceAggiuntivo(db, t, tipoCliFor, codiceCliFor); });
}

void ConvertiBarcodeArticoloQta(QWidget *campo,
                                int &indicatore,
                                double &prezzoPeso,
                                double &quantita,
                                const QString &tipoCliFor,
                                const QString &codiceCliFor)
{
    DatabaseAzienda &db = Sessione::corrente().database();
    // The three references are filled only inside this lambda. If the field is not a line edit it
    // does not run, and they keep the caller's values.
    convertiTesto(campo, [&](const QString &t) {
        return ConvertiCodiceAggiuntivoInArticolo(db, t, indicatore, prezzoPeso, quantita, tipoCliFor, codiceCliFor);
    });
}

namespace {

void tastoFinestra(QWidget *finestra, GestoreCampi &campi, int &codice, const char *metodo)
{
    if (codice == CodiceTasto::Invio) {
        // A refused field leaves the code as it was, so the caller can tell that the key was not
        // used.
        if (!campi.validaCampoAttivo())
            return;
        // A window without the method: nothing happens and the key goes on.
        if (!QMetaObject::invokeMethod(finestra, metodo))
            return;
        codice = 0;
    } else if (codice == CodiceTasto::Esc) {
        // The key counts as used even if the window refuses to close. Only the caller's code is
        // touched afterwards, as a window may be deleted by closing.
        finestra->close();
        codice = 0;
    }
}

} // namespace

void KeyPressForm_Ok(QWidget *f, GestoreCampi &c, int &codice)
{
    tastoFinestra(f, c, codice, "Ok");
}
void KeyPressForm_Elabora(QWidget *f, GestoreCampi &c, int &codice)
{
    tastoFinestra(f, c, codice, "Elabora");
}
void KeyPressForm_Salva(QWidget *f, GestoreCampi &c, int &codice)
{
    tastoFinestra(f, c, codice, "Salva");
}
void KeyPressForm_Stampa(QWidget *f, GestoreCampi &c, int &codice)
{
    tastoFinestra(f, c, codice, "Stampa");
}

void KeyPressForm_OkNuovo(QWidget *f, GestoreCampi &c, QWidget *campoChiave, int &codice, bool sempre)
{
    if (sempre) {
        tastoFinestra(f, c, codice, "Ok");
        return;
    }
    // While the key field can still be edited, Enter is left alone: no check runs and the code
    // stays. Esc is not held back and still closes the window.
    if (codice == CodiceTasto::Invio && campoChiave && campoChiave->isEnabled())
        return;
    tastoFinestra(f, c, codice, "Nuovo");
}

void DeselezionaRighe(QTableWidget *griglia)
{
    if (!griglia)
        return;
    // Starts at 1 because row 0 holds the headings.
    for (int r = 1; r < griglia->rowCount(); ++r)
        for (int col = 0; col < griglia->columnCount(); ++col)
            if (QTableWidgetItem *i = griglia->item(r, col))
                i->setSelected(false);
}

void KeyGrigliaEdit(QTableWidget *griglia, int codice)
{
    if (!griglia)
        return;
    const int riga = griglia->currentRow();
    const int col = griglia->currentColumn();
    // Covers both -1, when no cell is current, and the heading row 0, which must not be edited.
    if (riga <= 0) {
        avvisi().beep();
        return;
    }
    QTableWidgetItem *cella = griglia->item(riga, col);
    // A cell never filled has no item. The one created here belongs to the grid after setItem.
    if (!cella) {
        cella = new QTableWidgetItem;
        griglia->setItem(riga, col, cella);
    }
    switch (codice) {
    case CodiceTasto::Backspace:
        if (cella->text().isEmpty())
            avvisi().beep();
        else
            cella->setText(cella->text().chopped(1));
        return;
    case 9:
    case 10:
        avvisi().beep();
        return;
    case CodiceTasto::Invio:
        // With 4 columns, Enter in column 2 moves to column 3, and in column 3 it beeps; it does
        // not wrap to the next row.
        if (col < griglia->columnCount() - 1)
            griglia->setCurrentCell(riga, col + 1);
        else
            avvisi().beep();
        return;
    default:
        // Characters join at the end of the text, just as Backspace removes from the end: there is
        // no cursor inside the cell.
        cella->setText(cella->text() + QChar(codice));
    }
}
