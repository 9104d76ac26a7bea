"""The Kubernetes example is a YAML document of an Indexed Job whose shares are as many as its
completions, each pod taking share JOB_COMPLETION_INDEX + 1. A pod run again keeps what its share
left (--overwrite no), so the failure policy runs again a pod that was stopped, without counting one
the cluster stopped, and fails an index for good only on kestrova-batch's own failures (1, 2).
usage: kubernetes_job_test.py JOB_YAML"""
import sys

import yaml

job = yaml.safe_load(open(sys.argv[1], encoding="utf-8"))
indexed = job["spec"]
pod = indexed["template"]["spec"]
command = " ".join(pod["containers"][0]["command"] + pod["containers"][0]["args"])
rules = indexed["podFailurePolicy"]["rules"]
fail_index = [rule for rule in rules if rule["action"] == "FailIndex"]
ignored = [condition["type"] for rule in rules if rule["action"] == "Ignore" for condition in rule.get("onPodConditions", [])]
checks = [
    (job["kind"] == "Job" and job["apiVersion"] == "batch/v1", "a batch/v1 Job"),
    (indexed["completionMode"] == "Indexed", "an Indexed Job"),
    (indexed["completions"] == indexed["parallelism"], "as many pods at once as completions"),
    (f'--shard "$((JOB_COMPLETION_INDEX + 1))/{indexed["completions"]}"' in command, "one share a completion"),
    (pod["restartPolicy"] == "Never", "restartPolicy Never, which podFailurePolicy needs"),
    ('--plan-id "$KESTROVA_PLAN_ID"' in command and "KESTROVA_PLAN_ID" in
     [variable["name"] for variable in pod["containers"][0]["env"]], "the plan's id given to every pod"),
    ("--overwrite no" in command, "pods that keep what an earlier try left"),
    (len(fail_index) == 1 and fail_index[0]["onExitCodes"] == {"containerName": "kestrova-batch", "operator": "In",
                                                              "values": [1, 2]}, "an index failed for good on 1 and 2 only"),
    (ignored == ["DisruptionTarget"], "a pod the cluster stopped run again without counting"),
    (indexed["backoffLimitPerIndex"] >= 1, "a stopped pod run again"),
]
for ok, what in checks:
    if not ok:
        print("not", what)
sys.exit(0 if all(ok for ok, _ in checks) else 1)
