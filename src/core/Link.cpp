/*
 * Keeps an answer's whole-number fields in a compact form. A bit in m_ones marks a field that
 * holds 1, and a bit in m_others marks a field that holds another non-zero value; that value sits
 * in m_values, in field order. A field's slot in m_values is the number of m_others bits below its
 * own bit, so every insert or erase keeps the vector in step with the mask. The file also derives
 * the target name from `link` and lists every field by name.
 */
#include "core/Link.h"

#include <bit>

QString Link::targetName() const
{
    // Only the first bar splits: "a|b|c" leads to "b|c", and a link without a bar, empty included,
    // is returned whole.
    const qsizetype bar = link.indexOf(QLatin1Char('|'));
    return bar < 0 ? link : link.mid(bar + 1);
}

qint64 Link::flag(Flag which) const
{
    const quint64 b = bit(which);
    // setFlag keeps a field in at most one mask, so checking m_ones first cannot hide a stored
    // value.
    if (m_ones & b)
        return 1;
    if (!(m_others & b))
        return 0;
    // Example: with m_others bits 2 and 5 set, asking for field 5 masks bits 0 to 4, popcount
    // gives 1, and the value is m_values[1].
    return m_values[std::popcount(m_others & (b - 1))];
}

void Link::setFlag(Flag which, qint64 value)
{
    // Positions at or past flagCount, Flag::Count among them, are ignored, so bit() never shifts
    // past the masks and no slot is computed for them.
    if (int(which) >= flagCount)
        return;
    const quint64 b = bit(which);
    // The slot is computed before any mask changes, so it names the existing entry when erasing or
    // overwriting and the insertion point when adding.
    const auto at = m_values.begin() + std::popcount(m_others & (b - 1));
    // 0 and 1 never take a slot, which leaves one stored form for each set of values; the
    // defaulted operator== depends on that.
    if (value == 0 || value == 1) {
        if (m_others & b) {
            m_values.erase(at);
            m_others &= ~b;
        }
        m_ones = value == 1 ? m_ones | b : m_ones & ~b;
        return;
    }
    // Clearing the ones bit keeps the field out of both masks at once.
    m_ones &= ~b;
    if (m_others & b) {
        *at = value;
    } else {
        m_values.insert(at, value);
        m_others |= b;
    }
}

const std::vector<Link::Field>& Link::fields()
{
// BRIMVALE_MEMBER pairs a name with a member pointer and BRIMVALE_FLAG pairs it with a Flag
// position; the variant's alternative tells the two kinds apart.
#define BRIMVALE_MEMBER(f)                                                                                   \
    Field                                                                                                    \
    {                                                                                                        \
#f, &Link::f                                                                                         \
    }
#define BRIMVALE_FLAG(f)                                                                                     \
    Field                                                                                                    \
    {                                                                                                        \
#f, Flag::f                                                                                          \
    }
    // Built once, on the first call, as a function-local static, which C++ initialises only once
    // even under concurrent calls.
    static const std::vector<Field> all = {
        BRIMVALE_FLAG(isResume),
        BRIMVALE_MEMBER(resumeType),
        BRIMVALE_FLAG(resumeID),
        BRIMVALE_FLAG(isCompany),
        BRIMVALE_FLAG(companyID),
        BRIMVALE_MEMBER(companyType),
        BRIMVALE_FLAG(investor),
        BRIMVALE_FLAG(investorID),
        BRIMVALE_FLAG(creditCard),
        BRIMVALE_MEMBER(name),
        BRIMVALE_MEMBER(link),
        BRIMVALE_MEMBER(pid),
        BRIMVALE_MEMBER(logotype),
        BRIMVALE_MEMBER(price),
        BRIMVALE_MEMBER(interface),
        BRIMVALE_FLAG(hasTurnedSteveDown),
        BRIMVALE_FLAG(hasTurnedLarryDown),
        BRIMVALE_FLAG(hasTurnedLeeDown),
        BRIMVALE_FLAG(isMercuryUnavailable),
        BRIMVALE_FLAG(isHyperionUnavailable),
        BRIMVALE_FLAG(isHighriseUnavailable),
        BRIMVALE_FLAG(isMercuryNeeded),
        BRIMVALE_FLAG(isHyperionNeeded),
        BRIMVALE_FLAG(isHighriseNeeded),
        BRIMVALE_FLAG(isSteveNeeded),
        BRIMVALE_FLAG(isLarryNeeded),
        BRIMVALE_FLAG(isLeeNeeded),
        BRIMVALE_FLAG(isVictorNeeded),
        BRIMVALE_FLAG(isEdNeeded),
        BRIMVALE_FLAG(isReedNeeded),
        BRIMVALE_FLAG(hasTurnedVictorDown),
        BRIMVALE_FLAG(hasTurnedEdDown),
        BRIMVALE_FLAG(hasTurnedReedDown),
        BRIMVALE_FLAG(deepLearning),
        BRIMVALE_FLAG(fourKSupport),
        BRIMVALE_FLAG(betaTesting),
        BRIMVALE_FLAG(isDeepLearningNeeded),
        BRIMVALE_FLAG(is4KSupportNeeded),
        BRIMVALE_FLAG(isBetaTestingNeeded),
        BRIMVALE_FLAG(areNeededPrivateInvestors),
        BRIMVALE_FLAG(disablePrivateInvestors),
        BRIMVALE_FLAG(endGame),
        BRIMVALE_FLAG(moreGames),
        BRIMVALE_MEMBER(shop),
        BRIMVALE_FLAG(timer),
        BRIMVALE_FLAG(isVenture),
        BRIMVALE_FLAG(venture),
        BRIMVALE_FLAG(ending),
        BRIMVALE_FLAG(conditions),
        BRIMVALE_MEMBER(company),
        BRIMVALE_FLAG(final),
        BRIMVALE_MEMBER(hiring),
    };
#undef BRIMVALE_FLAG
#undef BRIMVALE_MEMBER
    return all;
}
