#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class GestoreCampi;
class QWidget;

// Where a field's value came from since the record was last loaded.
enum class OrigineCampo { Caricato, Proposto, Digitato };

// The one writer of a window's bound fields, between the fields and the engine's typed record.
//
// Each field of the table reads and writes its widget and its member of the record. A change of
// the widget that the binder did not write is the user's: the record takes it at once (the
// engine's header is always current) and the field becomes typed. A check is pure: it refuses,
// or writes the code as the archive does (normalizza), never another field. When a field's
// accepted value really changes, its proposals run: they change the record (engine functions),
// and the binder brings into the window only the fields that depend on that field and that the
// user did not type; every other member goes back to what its field shows. Whatever the binder
// writes counts as accepted, so the forced validation before a command finds nothing to redo.
class LegameCampi : public QObject
{
    Q_OBJECT

public:
    struct Campo
    {
        QString nome;
        std::function<QString()> testo;               // what the field shows
        std::function<void(const QString &)> scrivi;  // writes the field
        std::function<QString()> daRecord;            // the member as the field shows it
        std::function<void(const QString &)> aRecord; // the field's text into the member
        std::function<bool()> verifica;               // pure: refuses, normalises
        std::function<void()> proposte;               // on an accepted change: changes the record
        QStringList fonti;                            // fields whose proposals may write this one
        QWidget *widget = nullptr;
    };

    explicit LegameCampi(GestoreCampi *gestore = nullptr, QObject *parent = nullptr);

    void aggiungi(Campo c);
    // A widget's field: text, writer and the user's change notice from the widget's kind (line
    // edits, numeric and date boxes, check boxes, lists, plain texts); check and proposals run
    // as the field manager validates the widget.
    void lega(QWidget *widget, Campo c);
    bool contiene(const QString &nome) const { return m_indice.contains(nome); }
    QString nomeDi(const QWidget *widget) const;

    // Every field from the record, as loaded and accepted.
    void carica();
    // The window's own value for one field (a proposed series, today's date): written, the
    // record takes it, accepted, proposed.
    void imposta(const QString &nome, const QString &testo);
    // The check's own form of the code ("7" -> "007"): written, origin kept, record updated.
    void normalizza(const QString &nome, const QString &testo);
    // The user (or a lookup the user ran) changed the field.
    void cambiatoDallUtente(const QString &nome);
    // The field's check, then its proposals when its value differs from the accepted one.
    bool verificaEAccetta(const QString &nome);
    // Runs `f` (which changes the record) as the proposals of `fonte`.
    void proponi(const QString &fonte, const std::function<void()> &f);
    // Every check, nothing proposed: false at the first refusal.
    bool verificaTutto() const;

    OrigineCampo origine(const QString &nome) const;
    QString accettato(const QString &nome) const;
    // After each change the user made to a field's value.
    std::function<void(const QString &nome)> dopoModificaUtente;
    // After the proposals of a source were brought into the window.
    std::function<void(const QString &fonte)> dopoProposte;

private:
    void scriviCampo(Campo &c, const QString &testo);
    Campo *campo(const QString &nome);

    QPointer<GestoreCampi> m_gestore;
    QList<Campo> m_campi;
    QHash<QString, int> m_indice;
    QHash<QString, OrigineCampo> m_origine;
    QHash<QString, QString> m_accettato;
    bool m_scrivendo = false;
};
