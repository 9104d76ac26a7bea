#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "core/decoding/image_decoder.h"
#include "core/geometry/picture_plan.h"
#include "core/record/variant_settings.h"

// The outputs one conversion writes, each as an order of its own: the conversion's order alone
// where its options list no variants, else one a variant, with the variant's record and options
// (VariantSettings) and its staged name (ConvertOrder::moreOutputs), each with its picture plans.
class OutputOrders {
public:
    explicit OutputOrders(const ConvertOrder& order);
    OutputOrders(const OutputOrders&) = delete;
    OutputOrders& operator=(const OutputOrders&) = delete;

    // False when the order names fewer or more staged outputs than it has variants: no order of ours.
    bool Whole() const { return m_whole; }
    std::size_t Count() const { return m_orders.size(); }
    const ConvertOrder& Order(std::size_t output) const { return m_orders[output]; }
    const PicturePlan& Plan(std::size_t output) const { return m_plans[output]; }
    // Each page's plan, for a source of pages of unequal size (PagePlans); empty otherwise.
    const std::vector<PicturePlan>& Pages(std::size_t output) const { return m_pages[output]; }
    // An output's cut leaves no picture.
    bool AnyEmpty() const;
    // The size hint one decode serves every output with (SharedDecodeHint).
    std::optional<SizeI> DecodeHint() const;

    // The outputs from the largest to the smallest (by the area each is resized to; one the resize
    // leaves as it is first), so that each may be resized from the next larger one.
    const std::vector<std::size_t>& LargestFirst() const { return m_largestFirst; }
    // The output, earlier in LargestFirst, whose resized picture `output` is resized from: the
    // smallest that it may be (ResizesFrom); none for one resized from the decoded picture, and for
    // a source of pages of unequal size.
    std::optional<std::size_t> ResizedFrom(std::size_t output) const { return m_resizedFrom[output]; }

private:
    void PlanCascade();

    bool m_whole = true;
    std::vector<OutputSettings> m_settings;
    std::vector<ConvertOrder> m_orders;
    std::vector<PicturePlan> m_plans;
    std::vector<std::vector<PicturePlan>> m_pages;
    std::vector<std::size_t> m_largestFirst;
    std::vector<std::optional<std::size_t>> m_resizedFrom;
};

// What came of a conversion whose outputs have given `sofar` and then `next`: the first failure,
// else converted with the first quality a size search chose and the first warning.
ConvertOutcome Joined(ConvertOutcome sofar, ConvertOutcome next);
