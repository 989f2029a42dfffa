#pragma once

#include <QString>

#include <variant>
#include <vector>

// The whole-number fields of an answer, in declaration order: (getter, setter
// suffix). Nearly all of them are 0 on nearly every answer, so they are kept
// in a compact form (see Link) rather than as forty plain members.
#define BRIMVALE_LINK_FLAGS(X)                                                                               \
    X(isResume, IsResume)                                                                                    \
    X(resumeID, ResumeID)                                                                                    \
    X(isCompany, IsCompany)                                                                                  \
    X(companyID, CompanyID)                                                                                  \
    X(investor, Investor)                                                                                    \
    X(investorID, InvestorID)                                                                                \
    X(creditCard, CreditCard)                                                                                \
    X(hasTurnedSteveDown, HasTurnedSteveDown)                                                                \
    X(hasTurnedLarryDown, HasTurnedLarryDown)                                                                \
    X(hasTurnedLeeDown, HasTurnedLeeDown)                                                                    \
    X(isMercuryUnavailable, IsMercuryUnavailable)                                                            \
    X(isHyperionUnavailable, IsHyperionUnavailable)                                                          \
    X(isHighriseUnavailable, IsHighriseUnavailable)                                                          \
    X(isMercuryNeeded, IsMercuryNeeded)                                                                      \
    X(isHyperionNeeded, IsHyperionNeeded)                                                                    \
    X(isHighriseNeeded, IsHighriseNeeded)                                                                    \
    X(isSteveNeeded, IsSteveNeeded)                                                                          \
    X(isLarryNeeded, IsLarryNeeded)                                                                          \
    X(isLeeNeeded, IsLeeNeeded)                                                                              \
    X(isVictorNeeded, IsVictorNeeded)                                                                        \
    X(isEdNeeded, IsEdNeeded)                                                                                \
    X(isReedNeeded, IsReedNeeded)                                                                            \
    X(hasTurnedVictorDown, HasTurnedVictorDown)                                                              \
    X(hasTurnedEdDown, HasTurnedEdDown)                                                                      \
    X(hasTurnedReedDown, HasTurnedReedDown)                                                                  \
    X(deepLearning, DeepLearning)                                                                            \
    X(fourKSupport, FourKSupport)                                                                            \
    X(betaTesting, BetaTesting)                                                                              \
    X(isDeepLearningNeeded, IsDeepLearningNeeded)                                                            \
    X(is4KSupportNeeded, Is4KSupportNeeded)                                                                  \
    X(isBetaTestingNeeded, IsBetaTestingNeeded)                                                              \
    X(areNeededPrivateInvestors, AreNeededPrivateInvestors)                                                  \
    X(disablePrivateInvestors, DisablePrivateInvestors)                                                      \
    X(endGame, EndGame)                                                                                      \
    X(moreGames, MoreGames)                                                                                  \
    X(timer, Timer)                                                                                          \
    X(isVenture, IsVenture)                                                                                  \
    X(venture, Venture)                                                                                      \
    X(ending, Ending)                                                                                        \
    X(conditions, Conditions)                                                                                \
    X(final, Final)

/// One answer of a passage, as the story document describes it.
///
/// Only `link`, `name`, `shop`, `company`, `hiring`, `ending`, `moreGames`,
/// `logotype`, `interface` and `price` drive the game; every other field is
/// read from the document and carried unchanged. A default-constructed link
/// is what the game screen applies to move to a follow-up passage.
///
/// The whole-number fields are read with `ending()`, `timer()`... and set
/// with `setEnding(qint64)`...; each holds any qint64 and starts at 0. A
/// story holds tens of thousands of answers, nearly all with at most a flag
/// or two set: the fields that hold 1 are bits, and only other non-zero
/// values take room of their own.
struct Link {
    QString resumeType;
    QString companyType;
    QString name;
    /// The target passage; "caption|target" leads to "target". Empty keeps
    /// the story on the current passage.
    QString link;
    QString pid;
    QString logotype;
    QString price;
    QString interface;
    QString shop;
    QString company;
    bool hiring = false;

    /// The whole-number fields by position.
    enum class Flag : quint8 {
#define BRIMVALE_LINK_FLAG_ENUM(getter, Setter) getter,
        BRIMVALE_LINK_FLAGS(BRIMVALE_LINK_FLAG_ENUM)
#undef BRIMVALE_LINK_FLAG_ENUM
            Count
    };
    static constexpr int flagCount = int(Flag::Count);

    qint64 flag(Flag which) const;
    void setFlag(Flag which, qint64 value);

#define BRIMVALE_LINK_FLAG_ACCESSORS(getter, Setter)                                                         \
    qint64 getter() const                                                                                    \
    {                                                                                                        \
        return flag(Flag::getter);                                                                           \
    }                                                                                                        \
    void set##Setter(qint64 value)                                                                           \
    {                                                                                                        \
        setFlag(Flag::getter, value);                                                                        \
    }
    BRIMVALE_LINK_FLAGS(BRIMVALE_LINK_FLAG_ACCESSORS)
#undef BRIMVALE_LINK_FLAG_ACCESSORS

    /// The passage this answer leads to: the text after the first "|" when
    /// there is one, else the whole `link`.
    QString targetName() const;

    /// Every field by its code name, in declaration order (for tools and tests).
    using Member = std::variant<Flag, QString Link::*, bool Link::*>;
    struct Field {
        const char* name;
        Member member;
    };
    static const std::vector<Field>& fields();

    /// Same text and whole-number fields (the compact store has one form for
    /// each set of values).
    friend bool operator==(const Link&, const Link&) = default;

private:
    static constexpr quint64 bit(Flag which)
    {
        return quint64(1) << int(which);
    }

    quint64 m_ones = 0;           // the fields that hold 1
    quint64 m_others = 0;         // the fields that hold another non-zero value...
    std::vector<qint64> m_values; // ...and those values, in field order
};

static_assert(Link::flagCount <= 64, "the whole-number fields of an answer are kept in 64-bit masks");

/// A whole-number field of an answer, for code generic over passages and
/// answers: through a template, `flag` is looked up only in a record that has
/// it (clang looks up a member of a known type at once, even in an
/// `if constexpr` branch that is never taken).
template <typename Record> qint64 flagOf(const Record& record, Link::Flag which)
{
    return record.flag(which);
}
