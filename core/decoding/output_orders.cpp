#include "core/decoding/output_orders.h"

#include <algorithm>
#include <cstdint>

#include "core/decoding/convert_arguments.h"
#include "core/decoding/shared_decode.h"

OutputOrders::OutputOrders(const ConvertOrder& order) : m_settings(EveryOutputSettings(order.record, order.options))
{
    m_whole = order.moreOutputs.size() + 1 == m_settings.size();
    if (!m_whole)
        return;
    for (std::size_t i = 0; i < m_settings.size(); ++i) {
        const OutputSettings& own = m_settings[i];
        const StagedName name = i == 0 ? StagedName{order.stagedName, order.outputPath} : order.moreOutputs[i - 1];
        m_orders.push_back({order.source, order.header, name.staged, name.output, own.record, own.options,
                            order.libraryThreads});
        m_plans.push_back(PlanPicture(own.record, own.options, UprightSize(order.header)));
        m_pages.push_back(PagePlans(order.header, own.record, own.options));
    }
    PlanCascade();
}

// Each output is resized from the smallest larger one it may be: what it filters from is then
// closest to what it writes, and costs the least. On the benchmark's photos (bench/RESULTS.md,
// "Variants") a cascaded output lies a median 75 dB from one resized from the full picture (32 dB
// at worst, a grey graphic of sharp edges, where a box-scaled copy does no better), and the
// resizes cost a third less: the run takes 0.68 times the CPU of one run a variant, against
// 0.88 when each is resized from the decoded picture.
void OutputOrders::PlanCascade()
{
    std::vector<NewSize> targets;
    for (std::size_t i = 0; i < m_orders.size(); ++i)
        targets.push_back(ResultSizes(m_orders[i].stagedName, m_orders[i].header, m_plans[i]).front());
    const auto area = [&](std::size_t i) {
        const SizeI size = targets[i].resizeNeeded ? targets[i].size : m_plans[i].cutSize;
        return static_cast<std::int64_t>(size.cx) * size.cy;
    };
    for (std::size_t i = 0; i < m_orders.size(); ++i)
        m_largestFirst.push_back(i);
    std::stable_sort(m_largestFirst.begin(), m_largestFirst.end(),
                     [&](std::size_t a, std::size_t b) { return area(a) > area(b); });
    m_resizedFrom.assign(m_orders.size(), std::nullopt);
    if (m_orders.empty() || !m_pages.front().empty())
        return;
    for (std::size_t n = 1; n < m_largestFirst.size(); ++n) {
        const std::size_t output = m_largestFirst[n];
        for (std::size_t larger = n; larger-- > 0 && !m_resizedFrom[output];) {
            const std::size_t from = m_largestFirst[larger];
            if (ResizesFrom(m_orders[output].header, m_plans[from], targets[from], m_plans[output], targets[output]))
                m_resizedFrom[output] = from;
        }
    }
}

bool OutputOrders::AnyEmpty() const
{
    return std::any_of(m_plans.begin(), m_plans.end(), [](const PicturePlan& plan) { return plan.Empty(); });
}

std::optional<SizeI> OutputOrders::DecodeHint() const
{
    if (m_orders.empty())
        return std::nullopt;
    std::vector<std::string> names;
    for (const ConvertOrder& order : m_orders)
        names.push_back(order.stagedName);
    return SharedDecodeHint(m_orders.front().header, m_settings, names);
}

ConvertOutcome Joined(ConvertOutcome sofar, ConvertOutcome next)
{
    if (!next.converted)
        return next;
    if (sofar.quality == 0)
        sofar.quality = next.quality;
    if (!sofar.warning)
        sofar.warning = next.warning;
    return sofar;
}
