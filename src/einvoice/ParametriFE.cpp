/*
 * Reads and saves a fixed set of settings for the window that edits them, driven by one table that
 * ties a store key to a control name, a kind, a default and, for lists, an item count. Loading and
 * saving both walk this table in order, so adding a row is enough for a setting to take part in
 * both. Loading brings check boxes and lists to a valid form, while saving writes the values as
 * given, apart from trimming one kind of text. The file progressive sits outside the table, with
 * its own key and a stricter check before it is stored.
 */
#include "einvoice/ParametriFE.h"

#include "core/Impostazioni.h"

namespace ParametriFE {

namespace {

const QString FepaParametri = QStringLiteral("Export documento vendita FEPA - ");

// The stored key is the common prefix followed by `nome`, so a row of the table names just the
// last part of its key.
Chiave chiaveFepa(const char *nome, const char *controllo, Tipo tipo, const char *predefinito = "", int voci = 0)
{
    return {FepaParametri + QString::fromUtf8(nome),
            QString::fromUtf8(controllo),
            tipo,
            QString::fromUtf8(predefinito),
            voci};
}

// Same as chiaveFepa but for keys outside the common prefix: `nome` is the whole key.
Chiave chiaveAltra(const char *nome, const char *controllo, Tipo tipo, const char *predefinito = "", int voci = 0)
{
    return {QString::fromUtf8(nome), QString::fromUtf8(controllo), tipo, QString::fromUtf8(predefinito), voci};
}

} // namespace

const QList<Chiave> &chiavi()
{
    static const QList<Chiave> c = {
        chiaveFepa("Arricchimento", "cmbTipoArricchimento", Tipo::Lista, "0", 2),
        chiaveFepa("Allega PDF", "chkAllegaPDF", Tipo::Spunta, "0"),
        chiaveAltra("Archivio SDI: Indice directory iniziale", "cmbDirectoryIniziale", Tipo::Lista, "2", 3),
        chiaveAltra("Archivio SDI: Usa path personalizzato", "chkPathArchivioSDIPersonalizzato", Tipo::Spunta, "0"),
        chiaveAltra("Archivio SDI: Path personalizzato", "txtPathArchivioSDI", Tipo::Testo),
        chiaveAltra("Comando Norvatel", "txtComando", Tipo::Testo),
        chiaveAltra("Parametro Norvatel", "txtParametro", Tipo::Testo),
        chiaveFepa("CF Trasmittente", "txtCFTrasmittente", Tipo::Testo),
        chiaveFepa("Telefono Trasmittente", "txtTelefonoTrasmittente", Tipo::Testo),
        chiaveFepa("Email Trasmittente", "txtEmailTrasmittente", Tipo::Testo),
        chiaveFepa("Codice Terzo Intermediario", "txtCodiceFornitore", Tipo::Testo),
        chiaveFepa("Indicatore Soggetto Emittente", "cmbSoggettoEmittente", Tipo::Lista, "", 3),
        chiaveFepa("Contropartita ricavi bolli", "txtContropartita0", Tipo::Testo),
        chiaveFepa("Contropartita abbuoni", "txtContropartita1", Tipo::Testo),
        chiaveAltra("Fattura elettronica: foglio stile", "cmbFoglioStile", Tipo::Testo),
        chiaveFepa("Riporta linee DDT", "chkRiportaLineeDDT", Tipo::Spunta, "0"),
        chiaveFepa("Riporta riferimenti/note", "chkRiportaRiferimentiNote", Tipo::Spunta, "0"),
        chiaveFepa("Riporta testo libero", "chkRiportaTestoLibero", Tipo::Spunta, "0"),
        chiaveFepa("Riporta note aggiuntive", "chkRiportaNoteAggiuntive", Tipo::Spunta, "0"),
        chiaveFepa("Stampa descrizione aggiuntiva", "chkStampaDescrizioneAggiuntiva", Tipo::Spunta, "0"),
        chiaveFepa("FILCONAD tipologia fattura", "txtRiportaTipologiaFattura", Tipo::TestoRifilato),
        chiaveFepa("FILCONAD punto consegna", "chkRiportaPuntoConsegna", Tipo::Spunta, "0"),
        chiaveFepa("Non riportare dati contatto", "chkNoContattoTrasmittente", Tipo::Spunta, "0"),
        chiaveFepa("AUTOGRILL punto consegna", "chkRiportaPuntoConsegnaAG", Tipo::Spunta, "0"),
        chiaveFepa("COOP ADRIATICA punto consegna", "chkRiportaPuntoConsegnaCA", Tipo::Spunta, "0"),
        chiaveFepa("Riporta TipoCodice SA", "chkRiportaTipoCodiceSA", Tipo::Spunta, "0"),
        chiaveFepa("Riporta dati lotto", "chkRiportaLotto", Tipo::Spunta, "0"),
        chiaveAltra("Parametri: controlli fe clienti", "chkControlliFECliFor", Tipo::Spunta, "0"),
    };
    return c;
}

// The result has one entry for each row of the table, so the window can look up its controls
// without testing for missing ones.
QMap<QString, QString> leggi(DatabaseAzienda &db)
{
    QMap<QString, QString> v;
    for (const Chiave &c : chiavi()) {
        QString t = LeggiRiferimento(db, c.chiave, c.predefinito);
        switch (c.tipo) {
        case Tipo::Spunta:
            // Only the exact text "1" counts as ticked; "true", " 1" or an empty text all read as
            // "0".
            t = t == QLatin1String("1") ? QStringLiteral("1") : QStringLiteral("0");
            break;
        case Tipo::Lista: {
            bool ok = false;
            const int i = t.trimmed().toInt(&ok);
            // Rewriting the number also normalises its form: " 02 " in a list of 3 becomes "2",
            // while "3", "-1" and "abc" become "0".
            t = ok && i >= 0 && i < c.voci ? QString::number(i) : QStringLiteral("0");
            break;
        }
        case Tipo::Testo:
        case Tipo::TestoRifilato:
            break;
        }
        v.insert(c.controllo, t);
    }
    return v;
}

bool scrivi(DatabaseAzienda &db, const QMap<QString, QString> &valori)
{
    bool tutte = true;
    for (const Chiave &c : chiavi()) {
        // A control missing from `valori` gives an empty text, which is then written over the
        // stored value, so the caller must pass the whole map and not just what changed.
        QString t = valori.value(c.controllo);
        if (c.tipo == Tipo::TestoRifilato)
            t = t.trimmed();
        if (!ScriviRiferimento(db, c.chiave, t))
            tutte = false;
    }
    return tutte;
}

QString chiaveProgressivo()
{
    return FepaParametri + QStringLiteral("Progressivo file");
}

QString progressivo(DatabaseAzienda &db)
{
    return LeggiRiferimento(db, chiaveProgressivo(), QStringLiteral("0"));
}

bool impostaProgressivo(DatabaseAzienda &db, const QString &valore)
{
    // Nine digits at most keep the value within a 32-bit integer: the highest accepted is
    // 999999999.
    const QString v = valore.trimmed();
    if (v.isEmpty() || v.size() > 9)
        return false;
    // The comparison is with the ASCII digits, so signs, inner blanks and the digits of other
    // scripts are refused.
    for (QChar ch : v)
        if (ch < u'0' || ch > u'9')
            return false;
    return ScriviRiferimento(db, chiaveProgressivo(), v);
}

} // namespace ParametriFE
